// The grid view in a frame of its own, as the tests of the view need it: a shown frame with a
// property grid manager, the view over it, and the preferences and read options its loads use.
#pragma once

#include "GuiTestSupport.h"
#include "core/contexts/EnvReader.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/grid/EnvGridView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/manager.h>
#include <wx/weakref.h>

#include <memory>

class GridViewFixture : public ::testing::Test {
protected:
    explicit GridViewFixture(const char* title, wxSize size = wxSize(700, 500),
                             long style = wxPG_DESCRIPTION)
        : m_title(title), m_size(size), m_style(style)
    {
    }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, m_title, wxDefaultPosition, m_size);
        m_mgr =
            new wxPropertyGridManager(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_style);
        m_view = std::make_unique<EnvGridView>(m_mgr);
        m_frame->Show();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        guitest::PumpPending();
    }

    wxWeakRef<wxFrame> m_frame; // a test may destroy it
    wxPropertyGridManager* m_mgr = nullptr;
    std::unique_ptr<EnvGridView> m_view; // outlives the grid, as it may in the program
    IniPrefs m_prefs;
    EnvReadOptions m_options;

private:
    const char* m_title;
    wxSize m_size;
    long m_style;
};

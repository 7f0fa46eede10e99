/*
 * Builds the update check's address, the download address and the user agent text.
 * MORLA_UPDATE_URL replaces the check address alone, and an empty value counts as unset.
 */
#include "core/UpdateAddress.h"

#include "core/ProgramVersion.h"

#include <wx/utils.h>

wxString UpdateCheckAddress()
{
    wxString address;
    if (wxGetEnv("MORLA_UPDATE_URL", &address) && !address.empty())
        return address;
    return wxString("http://") + MORLA_UPDATE_HOST + "/MorlaVer/Morlaversion.php";
}

wxString UpdateDownloadAddress()
{
    return wxString("http://") + MORLA_UPDATE_HOST + "/MorlaVer/MorlaVersion.php";
}

wxString UpdateUserAgent()
{
    return wxString::Format("%s-%d.%d.%d", MORLA_PRODUCT_NAME, static_cast<int>(g_verMajor),
                            static_cast<int>(g_verMinor), static_cast<int>(g_verBuild));
}

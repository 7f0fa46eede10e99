// MemoPathProbe: answers each distinct path once, for the length of one load.
#pragma once

#include "core/model/TextHash.h"
#include "core/model/TextIndex.h"
#include "platform/PathProbe.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

// The same directories appear in many variables (PATH, MANPATH, XDG_DATA_DIRS, ...); a load
// asks the file system about each of them once. The memo is meant to live for one load only,
// so that a reload sees directories that appeared or went away since.
//
// A reader that knows the paths it will ask hands them to Prefetch: a few threads then ask the
// wrapped probe about them while the reader goes on, and a question whose answer is still on
// its way waits for it (or, when nobody has taken the path yet, asks it itself). Each path is
// still asked once, and every answer is the wrapped probe's, so the results are those of
// asking one by one. Query and Inspect are for the reader's own thread.
class MemoPathProbe : public PathProbe {
public:
    explicit MemoPathProbe(const PathProbe& probe);
    ~MemoPathProbe() override;
    MemoPathProbe(const MemoPathProbe&) = delete;
    MemoPathProbe& operator=(const MemoPathProbe&) = delete;

    Type Query(const wxString& path) const override;
    Details Inspect(const wxString& path) const override;
    // Asked of the wrapped probe each time: only a path that seems to repeat another needs it.
    wxString Resolved(const wxString& path) const override { return m_probe.Resolved(path); }

    // Starts asking about paths (repetitions allowed) on up to threads threads, when the
    // wrapped probe allows concurrent use and there are enough of them to be worth a thread;
    // otherwise does nothing and the questions are asked as they come. Called at most once,
    // before the first question.
    void Prefetch(const std::vector<wxString>& paths, unsigned threads = DefaultThreads());
    // Prefetch in two steps, for a reader that meets the paths one by one: Expect notes a path
    // (a repeated one costs a lookup, no copy), StartAsking starts the threads on the paths
    // noted. Neither after the first question.
    void Expect(const wxString& path);
    void StartAsking(unsigned threads = DefaultThreads());

    // How many distinct paths went through to the wrapped probe.
    size_t Misses() const;

    // The processors this process may use but one (the reader's), from 1 to 4.
    static unsigned DefaultThreads();

private:
    struct Ahead;
    // The memo's own answer, asking the wrapped probe the first time; Query needs only its type
    // and so copies nothing.
    const Details& Answer(const wxString& path) const;

    const PathProbe& m_probe;
    // The paths handed to Prefetch, shared with the threads asking them.
    std::unique_ptr<Ahead> m_ahead;
    // The distinct paths expected, in the order first noted; the threads read them, and only
    // the reader's thread looks them up.
    TextIndex m_expected;
    // Paths asked that were not prefetched.
    mutable std::unordered_map<wxString, Details, TextHash, wxStringEqual> m_details;
    std::vector<std::thread> m_workers;
};

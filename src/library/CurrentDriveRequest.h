#pragma once

#include "cloud/GoogleAPIDelegate.h"

#include <functional>
#include <memory>

class DataProvider;

// The one Drive listing a screen waits for. A listing answers through GoogleAPIDelegate with no mark of the
// request it answers, and a provider's client hands each answer to whichever delegate it holds when the answer
// lands. So every request gets a provider and a relay of its own: starting the next request, or dropping the
// current one, lets both go, and a late answer (after Back, a new search, an emptied field) reaches nobody.
// Main thread.
class CurrentDriveRequest {
public:
    // Answers of the request under way go to screen; settled runs whenever a pending request ends: finished,
    // dropped, or replaced by the next one (so a loader shown for it can go).
    explicit CurrentDriveRequest(GoogleAPIDelegate* screen, std::function<void()> settled = {});
    ~CurrentDriveRequest();
    CurrentDriveRequest(const CurrentDriveRequest&) = delete;
    CurrentDriveRequest& operator=(const CurrentDriveRequest&) = delete;

    // Drops the request under way and starts another: its provider, whose listing calls take delegate().
    DataProvider& start();
    // The request under way (for a listing's second step); nullptr when there is none.
    DataProvider* provider() const;
    GoogleAPIDelegate* delegate() const;
    bool isPending() const;
    // The request has its last answer.
    void finish();
    // Nothing of the request under way reaches the screen any more.
    void drop();

private:
    struct Request;
    void end(bool keepAnswering);

    GoogleAPIDelegate* m_screen;
    std::function<void()> m_settled;
    std::shared_ptr<Request> m_current;
    bool m_pending = false;
};

/*
 * Gives each Drive listing its own provider and a relay that passes answers on to the screen while
 * it is still attached. Replacing or dropping a request detaches its relay, so late answers stop
 * there.
 */
#include "CurrentDriveRequest.h"

#include "cloud/DataProvider.h"
#include "core/MainThread.h"

struct CurrentDriveRequest::Request : GoogleAPIDelegate {
    GoogleAPIDelegate* screen = nullptr;
    DataProvider provider;

    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override
    {
        if (screen)
            screen->getGoogleDriveFiles(files, isFailure);
    }
    void getGoogleDriveFileNames(const QVariantList& records) override
    {
        if (screen)
            screen->getGoogleDriveFileNames(records);
    }
    void getRecentCreatedFiles(const QVariantList& records) override
    {
        if (screen)
            screen->getRecentCreatedFiles(records);
    }
};

CurrentDriveRequest::CurrentDriveRequest(GoogleAPIDelegate* screen, std::function<void()> settled)
    : m_screen(screen)
    , m_settled(std::move(settled))
{
}

CurrentDriveRequest::~CurrentDriveRequest()
{
    // A relay may outlive this object, so it is detached; settled is not run.
    if (m_current)
        m_current->screen = nullptr;
}

DataProvider& CurrentDriveRequest::start()
{
    // Settles the old request before the new one exists, so settled sees no current request.
    end(false);
    m_current = std::make_shared<Request>();
    m_current->screen = m_screen;
    m_pending = true;
    return m_current->provider;
}

DataProvider* CurrentDriveRequest::provider() const
{
    return m_current ? &m_current->provider : nullptr;
}

GoogleAPIDelegate* CurrentDriveRequest::delegate() const
{
    return m_current.get();
}

bool CurrentDriveRequest::isPending() const
{
    return m_pending;
}

void CurrentDriveRequest::finish()
{
    // Keeps the relay attached, so provider() stays usable and further answers still reach the
    // screen.
    end(true);
}

void CurrentDriveRequest::drop()
{
    end(false);
}

void CurrentDriveRequest::end(bool keepAnswering)
{
    if (m_current && !keepAnswering) {
        m_current->screen = nullptr;
        // The relay may be the caller's caller (an answer that starts the next request): it goes once the event
        // loop has left it, and says nothing meanwhile.
        onMain([retired = std::move(m_current)] {});
    }
    // Cleared before settled runs, so ending again, even from within settled, does not run it
    // twice.
    if (!std::exchange(m_pending, false))
        return;
    if (m_settled)
        m_settled();
}

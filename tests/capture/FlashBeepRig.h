#pragma once

#include "FlashBeepEvents.h"
#include "OwnDisplayServer.h"
#include "OwnSoundServer.h"
#include "PipeMicrophone.h"

#include <xcb/xcb.h>

#include <QList>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <mutex>

// A screen that flashes while the microphone beeps, on a display and a sound server of the rig's own: every interval,
// at one 5 ms boundary of the pipe microphone, the root window turns white for 200 ms and a 100 ms beep starts in the
// sound. A recording of both shows how far the sound is from the picture (FlashBeepEvents): the picture can show a
// flash only from the first grab after it, so with 30 grabs a second a faithful recording puts the flash 0 to 33 ms
// after the beep.
class FlashBeepRig {
public:
    ~FlashBeepRig()
    {
        m_microphone.stop();
        if (m_x)
            xcb_disconnect(m_x);
    }

    // The display and the sound server's microphone, "classroom_mic", as DISPLAY and PULSE_SERVER name them while
    // the rig lives; false with the reason when either cannot be had.
    bool start(QString* why, int intervalMs = 2000)
    {
        if (!m_display.start()) {
            *why = QStringLiteral("no Xvfb");
            return false;
        }
        if (!m_sound.start(OwnSoundServer::Microphone::pipe)) {
            *why = QStringLiteral("no PulseAudio");
            return false;
        }
        m_x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_x)) {
            *why = QStringLiteral("no connection to the display");
            return false;
        }
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
        m_gc = xcb_generate_id(m_x);
        xcb_create_gc(m_x, m_gc, m_screen->root, 0, nullptr);
        fill(false);
        const int64_t intervalUs = int64_t(intervalMs) * 1000;
        m_nextFlashUs = PipeMicrophone::wallUs() + intervalUs;
        const bool fed = m_microphone.start(m_sound.fifoPath(), [this, intervalUs](int64_t boundaryUs) {
            if (m_whiteUntilUs && boundaryUs >= m_whiteUntilUs) {
                fill(false);
                m_whiteUntilUs = 0;
            }
            if (!m_flashing || boundaryUs < m_nextFlashUs)
                return false;
            fill(true);
            {
                std::lock_guard guard(m_lock);
                m_flashedUs << boundaryUs;
            }
            m_whiteUntilUs = boundaryUs + 200000;
            m_nextFlashUs += intervalUs;
            return true;
        });
        if (!fed)
            *why = QStringLiteral("the microphone's pipe cannot be opened");
        return fed;
    }

    void setFlashing(bool flashing) { m_flashing = flashing; }

    // The wall-clock moments (microseconds) of the flashes so far, each the start of its beep.
    QList<int64_t> flashedUs() const
    {
        std::lock_guard guard(m_lock);
        return m_flashedUs;
    }

private:
    void fill(bool white)
    {
        const uint32_t colour = white ? m_screen->white_pixel : m_screen->black_pixel;
        xcb_change_gc(m_x, m_gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all{0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels};
        xcb_poly_fill_rectangle(m_x, m_screen->root, m_gc, 1, &all);
        // The server has drawn it once it answers a request behind it.
        free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
    }

    OwnDisplayServer m_display;
    OwnSoundServer m_sound;
    PipeMicrophone m_microphone;
    xcb_connection_t* m_x = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_gcontext_t m_gc = 0;
    std::atomic<bool> m_flashing{true};
    int64_t m_nextFlashUs = 0;
    int64_t m_whiteUntilUs = 0;
    mutable std::mutex m_lock;
    QList<int64_t> m_flashedUs;
};

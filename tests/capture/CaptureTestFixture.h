/*
 * Gives each capture test a fresh tool, host window and empty output folder. SetUp resets the
 * shared state before it builds the host and then the tool, and TearDown takes them down in
 * reverse. Tests then drive the tool and check the files and toasts it leaves through the helpers.
 */
#pragma once

#include "capture/CaptureTool.h"
#include "core/GlobalVariables.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "widgets/Toast/ToastView.h"
#include "fakes/FakeCaptureUploader.h"
#include "fakes/FakeLiveToolHost.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown fake live window whose picture is a fixed pattern, a capture tool on it with a settable time stamp, and
// every interval shrunk.
class CaptureTest : public ::testing::Test {
protected:
    // Paints four coloured quadrants, so a grab can be checked by position.
    class PatternView : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        // The right and bottom quadrants take what the halving drops, so odd sizes leave no gap:
        // width 5 gives columns of 2 and 3.
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            const int w = width() / 2, h = height() / 2;
            p.fillRect(0, 0, w, h, Qt::red);
            p.fillRect(w, 0, width() - w, h, Qt::green);
            p.fillRect(0, h, w, height() - h, Qt::blue);
            p.fillRect(w, h, width() - w, height() - h, Qt::yellow);
        }
    };

    // If the window never shows, the assertion returns early and tool stays null; TearDown still
    // runs and copes with that.
    void SetUp() override
    {
        Timing::setScale(0.05);
        Preferences::resetShared();
        Preferences::shared().removeObjectForKey(QStringLiteral("ImageFileFormat"));
        GlobalObjects::resetShared();
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo")).removeRecursively();
        host = std::make_unique<FakeLiveToolHost>();
        auto* pattern = new PatternView(&host->window);
        host->window.layout()->replaceWidget(host->picture, pattern);
        delete host->picture;
        host->picture = pattern;
        host->window.resize(640, 480);
        host->window.show();
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return host->window.isVisible(); }));
        tool = std::make_unique<CaptureTool>(*host, uploader, [this] { return stamp; });
    }

    void TearDown() override
    {
        // The tool was built on *host, so it goes first.
        tool.reset();
        host.reset();
        Timing::setScale(1.0);
        GlobalVariables::isAnnotating() = false;
    }

    // Lies inside the folder SetUp deletes, so captures() starts out empty.
    QString captureFolder() const { return TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture"); }
    QStringList captures() const { return QDir(captureFolder()).entryList(QDir::Files, QDir::Name); }
    QList<ToastView*> toasts() const { return host->window.findChildren<ToastView*>(); }
    // Needs the whole message to match, case included.
    bool hasToast(const QString& text) const
    {
        for (ToastView* t : toasts())
            if (t->message() == text)
                return true;
        return false;
    }

    // The tool's lambda reads this member at each call, so a test can change it between captures.
    QString stamp = QStringLiteral("17-12-2026_101500");
    FakeCaptureUploader uploader;
    std::unique_ptr<FakeLiveToolHost> host;
    std::unique_ptr<CaptureTool> tool;
};

// A USB camera's capture button, from the status block the camera answers on its control channel to one still in
// the library's capture folder; and the USB camera view's delegate.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "camera/usb/UVCTransport.h"
#include "liveview/USBCameraView.h"
#include "store/GlobalObjects.h"

#include <QDir>
#include <QImage>

#include <atomic>

namespace {

// A camera of the 0x1004 kind on its control channel: it answers its status read (the extension unit's selector 6)
// with the capture bit once after press(), and with an idle block otherwise.
class ButtonTransport : public UVCTransport {
public:
    void press() { m_pressed = true; }
    int statusReads() const { return m_statusReads; }

    int request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16, QByteArray& data) override
    {
        if (bmRequestType != UVCRequest::kDeviceToHost)
            return 0;
        data.fill('\0');
        if (bRequest == UVCRequest::kGetCur && wValue == 0x0600 && !data.isEmpty()) {
            ++m_statusReads;
            if (m_pressed.exchange(false))
                data[0] = 0x08;
        }
        return 0;
    }

private:
    std::atomic<bool> m_pressed{false};
    std::atomic<int> m_statusReads{0};
};

class ChannelUSBCamera : public QObject, public USBDeviceControl {
public:
    explicit ChannelUSBCamera(const USBDevice& device) : USBDeviceControl(device) {}
};

} // namespace

class LiveUSBCapture : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        GlobalObjects::resetShared();
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo")).removeRecursively();
    }
    void TearDown() override
    {
        LiveWindowTest::TearDown();
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo")).removeRecursively();
    }

    std::shared_ptr<ChannelUSBCamera> camera(const QString& uniqueID)
    {
        plugIn(uniqueID);
        USBDevice device;
        device.vendorId = 3466;
        device.productId = 0x1004;
        device.uniqueID = uniqueID;
        device.name = QStringLiteral("Fake 1004");
        device.deviceInterfacePointer = transport;
        return std::make_shared<ChannelUSBCamera>(device);
    }
    QStringList stills() const
    {
        return QDir(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture"))
            .entryList({QStringLiteral("Screen_*")}, QDir::Files);
    }

    std::shared_ptr<ButtonTransport> transport = std::make_shared<ButtonTransport>();
};

TEST_F(LiveUSBCapture, OnePressOfTheCameraButtonWritesOneStill)
{
    open(camera(QStringLiteral("usb-button")));
    // The poll runs while the button is idle and writes nothing.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return transport->statusReads() >= 2; }));
    EXPECT_TRUE(stills().isEmpty());

    transport->press();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !stills().isEmpty(); }));
    // The poll pauses after a capture and comes back; no further still follows without a press.
    const int readsAtCapture = transport->statusReads();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return transport->statusReads() >= readsAtCapture + 3; }));
    ASSERT_EQ(stills().size(), 1);
    EXPECT_TRUE(stills().first().contains(QRegularExpression(QStringLiteral("^Screen_\\d{2}-\\d{2}-\\d{4}_\\d{6}\\.jpg$"))))
        << stills().first().toStdString();
    const QImage still(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture/") + stills().first());
    EXPECT_FALSE(still.isNull());
}

TEST_F(LiveUSBCapture, ScreenshotAndSnippingMakeTheWindowTheUSBCameraViewsDelegate)
{
    for (int tag : {int(ToolbarItemList::screenshot), int(ToolbarItemList::snipping)}) {
        open(camera(QStringLiteral("usb-view")));
        auto* view = qobject_cast<USBCameraView*>(viewOf<QWidget>(*window, "cameraView"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->delegate, nullptr);
        window->toolbarItemAction(window->toolbarCell(tag));
        EXPECT_EQ(view->delegate, static_cast<USBCameraViewDelegate*>(&window->cameraRelay())) << tag;
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

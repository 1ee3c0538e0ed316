/*
 * Checks how camera records are stored, updated and looked up by their UDN. Each test starts from
 * a wiped store and passes records made by camera() to the shared CameraManagedObject, then reads
 * the row back. The current network name comes from a callback into the fixture, so a test changes
 * networks by assigning m_ssid.
 */
#include "StoreFixture.h"

#include "store/CameraManagedObject.h"

namespace {
// The values are matched to CamModelRecord by position, so they have to follow the order of its
// fields.
CamModelRecord camera(const QString& udn, const QString& name = QStringLiteral("Desk cam"))
{
    return {udn, name, QStringLiteral("192.168.1.20"), QStringLiteral("QX-7"), QStringLiteral("AA:BB:CC:00:11:22"),
            QStringLiteral("00:11:22:33:44:55"), QStringLiteral("1.0.3")};
}
}

class CameraRecords : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_ssid = QStringLiteral("School");
        // The callback reads m_ssid each time it is called, so later assignments take effect
        // without installing it again.
        CameraManagedObject::setCurrentSsidSource([this]() { return m_ssid; });
    }
    void TearDown() override
    {
        // The callback points into this fixture and has to be dropped before the fixture is
        // destroyed, or a later call would read a dead object.
        CameraManagedObject::setCurrentSsidSource({});
        StoreFixture::TearDown();
    }
    // Bound when the fixture is constructed, before SetUp() wipes the store, so the shared object
    // has to stay the same across wipe().
    CameraManagedObject& cams = CameraManagedObject::shared();
    QString m_ssid;
};

TEST_F(CameraRecords, NewCameraGetsItsDefaults)
{
    cams.addCameraDetails(camera(QStringLiteral("u1")));
    const auto row = cams.fetchTheCameraWithID(QStringLiteral("u1"));
    ASSERT_TRUE(row);
    // The record carries no bit rate, favourite mark, location or serial number, so these values
    // come from the insert itself.
    EXPECT_EQ(row->bitRate, QStringLiteral("Low"));
    EXPECT_FALSE(row->isFavourite);
    EXPECT_TRUE(row->location.isEmpty());
    EXPECT_TRUE(row->serialNo.isEmpty());
    EXPECT_EQ(row->ssid, QStringLiteral("School"));
    EXPECT_EQ(row->version, QStringLiteral("1.0.3"));
    EXPECT_EQ(row->model, QStringLiteral("QX-7"));
}

TEST_F(CameraRecords, AddingAKnownCameraUpdatesItsRowAndKeepsFavouriteAndBitRate)
{
    cams.addCameraDetails(camera(QStringLiteral("u1")));
    cams.makeCameraFovouriteUnFavourite(QStringLiteral("u1"), true);
    cams.updateBitRateOfCamera(QStringLiteral("u1"), QStringLiteral("High"));
    // Name and address differ but the UDN is the same, and that alone makes it the same camera.
    CamModelRecord moved = camera(QStringLiteral("u1"), QStringLiteral("Lab cam"));
    moved.cameraIPAddress = QStringLiteral("192.168.1.44");
    m_ssid.clear(); // the stored network follows the current one, even when it is empty
    cams.addCameraDetails(moved);

    const auto row = cams.fetchTheCameraWithID(QStringLiteral("u1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ipAddress, QStringLiteral("192.168.1.44"));
    EXPECT_EQ(row->name, QStringLiteral("Lab cam"));
    EXPECT_TRUE(row->isFavourite);
    EXPECT_EQ(row->bitRate, QStringLiteral("High"));
    EXPECT_TRUE(row->ssid.isEmpty());
    // A second row for the camera would show up here as a second favourite.
    EXPECT_EQ(cams.fetchFavouriteCameras().size(), 1);
}

TEST_F(CameraRecords, NameThatRepeatsTheModelKeepsTheStoredName)
{
    cams.addCameraDetails(camera(QStringLiteral("u1"), QStringLiteral("Front desk")));
    // The incoming name equals the model, QX-7, and so does not count as a name worth storing.
    cams.updateCameraValues(camera(QStringLiteral("u1"), QStringLiteral("QX-7")), QString(), QString(), QString());
    EXPECT_EQ(cams.fetchTheCameraWithID(QStringLiteral("u1"))->name, QStringLiteral("Front desk"));
}

TEST_F(CameraRecords, EmptyLocationSerialVersionAndBitRateLeaveStoredValues)
{
    cams.addCameraDetails(camera(QStringLiteral("u1")));
    cams.updateCameraValues(camera(QStringLiteral("u1")), QStringLiteral("Room 4"), QStringLiteral("SN9"),
                            QStringLiteral("2.0"));
    // The record passed here still says version 1.0.3, yet 2.0 stays. The stored version follows
    // the separate argument, and an empty one changes nothing.
    cams.updateCameraValues(camera(QStringLiteral("u1")), QString(), QString(), QString());
    cams.updateBitRateOfCamera(QStringLiteral("u1"), QString());
    const auto row = cams.fetchTheCameraWithID(QStringLiteral("u1"));
    EXPECT_EQ(row->location, QStringLiteral("Room 4"));
    EXPECT_EQ(row->serialNo, QStringLiteral("SN9"));
    EXPECT_EQ(row->version, QStringLiteral("2.0"));
    EXPECT_EQ(row->bitRate, QStringLiteral("Low"));
}

TEST_F(CameraRecords, UnknownUdnChangesNothingAndAnswersEmpty)
{
    EXPECT_FALSE(cams.isFavouriteCamera(QStringLiteral("none")));
    EXPECT_FALSE(cams.checkStatusCameraWithID(QStringLiteral("none")));
    EXPECT_FALSE(cams.fetchTheCameraWithID(QStringLiteral("none")));
    EXPECT_TRUE(cams.fetchFavouriteCameras().isEmpty());
    cams.deleteCamera(QStringLiteral("none"));
    // Marking an unknown camera must not create a row for it, which the second fetch of the
    // favourites shows.
    cams.makeCameraFovouriteUnFavourite(QStringLiteral("none"), true);
    EXPECT_TRUE(cams.fetchFavouriteCameras().isEmpty());
}

TEST_F(CameraRecords, DeleteRemovesTheCamera)
{
    cams.addCameraDetails(camera(QStringLiteral("u1")));
    cams.addCameraDetails(camera(QStringLiteral("u2")));
    cams.deleteCamera(QStringLiteral("u1"));
    EXPECT_FALSE(cams.checkStatusCameraWithID(QStringLiteral("u1")));
    EXPECT_TRUE(cams.checkStatusCameraWithID(QStringLiteral("u2")));
}

TEST_F(CameraRecords, QuotesAndSqlInTextsAreStoredAsText)
{
    // Pasted into a statement, this UDN would make the condition true for every row. That "other"
    // survives the delete shows that it was handled as a plain value.
    const QString udn = QStringLiteral("x' OR '1'='1");
    cams.addCameraDetails(camera(udn, QStringLiteral("Robert'); DROP TABLE Camera;--")));
    cams.addCameraDetails(camera(QStringLiteral("other")));
    EXPECT_EQ(cams.fetchTheCameraWithID(udn)->name, QStringLiteral("Robert'); DROP TABLE Camera;--"));
    cams.deleteCamera(udn);
    EXPECT_TRUE(cams.checkStatusCameraWithID(QStringLiteral("other")));
}

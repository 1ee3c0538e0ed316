/*
 * Reads and writes Camera rows through StoreQuery with bound values, finding them by udn and
 * changing them by row id. The udn column is indexed but not unique, so lookups order by id and a
 * write goes to the matching row with the lowest id. Adding a camera whose udn is already stored
 * becomes an update, which compares field by field and writes just the differences. The
 * constructor asks for the store connection before the first query.
 */
#include "CameraManagedObject.h"

#include "CoreDataManager.h"
#include "StoreQuery.h"
#include "core/GlobalVariables.h"
#include "core/Singleton.h"

#include <QSqlQuery>

namespace {
// readCamera reads these by position, so the two must change together: udn has to stay at index 1
// and bitRate at 12.
const QString kColumns = QStringLiteral(
    "id, udn, name, model, ipAddress, ssid, location, serialNo, macAddress, version, isFavourite, bssid, bitRate");

Camera readCamera(const QSqlQuery& q)
{
    Camera c;
    c.id = q.value(0).toLongLong();
    c.udn = q.value(1).toString();
    c.name = q.value(2).toString();
    c.model = q.value(3).toString();
    c.ipAddress = q.value(4).toString();
    c.ssid = q.value(5).toString();
    c.location = q.value(6).toString();
    c.serialNo = q.value(7).toString();
    c.macAddress = q.value(8).toString();
    c.version = q.value(9).toString();
    c.isFavourite = q.value(10).toBool();
    c.bssid = q.value(11).toString();
    c.bitRate = q.value(12).toString();
    return c;
}

// The condition is pasted into the SQL text, so it must be fixed text with placeholders for its
// values. Rows are appended to out, which is not cleared first.
bool fetchCameras(const QString& where, const QVariantList& values, QList<Camera>* out, QString* error)
{
    return StoreQuery::select(QStringLiteral("SELECT %1 FROM Camera WHERE %2 ORDER BY id").arg(kColumns, where), values,
                              [out](const QSqlQuery& q) { out->append(readCamera(q)); }, error);
}

QString describe(const QList<Camera>& cameras)
{
    QStringList parts;
    for (const Camera& c : cameras)
        parts << QStringLiteral("{udn: %1, name: %2, ipAddress: %3}").arg(c.udn, c.name, c.ipAddress);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

std::function<QString()>& ssidSource()
{
    static std::function<QString()> source;
    return source;
}
}

CameraManagedObject& CameraManagedObject::shared()
{
    static CameraManagedObject object;
    return object;
}

CameraManagedObject::CameraManagedObject()
{
    CoreDataManager::shared().persistentContainer();
}

void CameraManagedObject::setCurrentSsidSource(std::function<QString()> source)
{
    ssidSource() = std::move(source);
}

QString CameraManagedObject::currentSsid()
{
    // An empty std::function tests false, so passing one to setCurrentSsidSource brings the module
    // variable back.
    return ssidSource() ? ssidSource()() : GlobalVariables::wifiSSID();
}

void CameraManagedObject::addCameraDetails(const CamModelRecord& camObject)
{
    if (checkStatusCameraWithID(camObject.cameraUdn)) {
        // The version goes in separately because updateCameraValues takes it from that argument,
        // not from camObject; the two empty strings leave location and serialNo as stored.
        updateCameraValues(camObject, QString(), QString(), camObject.cameraFwVer);
        return;
    }
    QString error;
    // A new row starts with no location or serial number, not a favourite, and at bit rate 'Low'.
    // The eight values follow the order of the placeholders, so ssid is the sixth and bssid the
    // seventh.
    const bool ok = StoreQuery::exec(
        QStringLiteral("INSERT INTO Camera (udn, ipAddress, location, macAddress, model, name, ssid, bssid, version, "
                       "serialNo, isFavourite, bitRate) VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, '', 0, 'Low')"),
        {camObject.cameraUdn, camObject.cameraIPAddress, camObject.cameraMacAddress, camObject.cameraModelName,
         camObject.cameraName, currentSsid(), camObject.cameraBSSID, camObject.cameraFwVer},
        &error);
    if (!ok)
        VLOG_ERROR(QStringLiteral("Could not save. ") + error + QStringLiteral(", {}"));
}

void CameraManagedObject::updateCameraValues(const CamModelRecord& camObject, const QString& location,
                                             const QString& serialNo, const QString& version)
{
    QString error;
    QList<Camera> found;
    if (!fetchCameras(QStringLiteral("udn = ?"), {camObject.cameraUdn}, &found, &error)) {
        VLOG_ERROR(error);
        return;
    }
    VLOG_INFO(describe(found));
    if (found.isEmpty())
        return;
    const Camera& stored = found.first();

    QStringList sets;
    QVariantList values;
    // Adds a column and its value together, so both lists stay in step. If just the address
    // differs, the statement becomes UPDATE Camera SET ipAddress = ? WHERE id = ?, bound to the
    // new address and the row id. Qt compares null and empty strings as equal, so a NULL column is
    // not rewritten as empty.
    auto write = [&](const char* column, const QString& storedValue, const QString& value) {
        if (storedValue != value) {
            sets << QLatin1String(column) + QStringLiteral(" = ?");
            values << value;
        }
    };
    // These three are taken as reported, so an empty value replaces the stored one, whereas
    // location, serialNo and version are skipped when empty.
    write("ipAddress", stored.ipAddress, camObject.cameraIPAddress);
    write("macAddress", stored.macAddress, camObject.cameraMacAddress);
    write("model", stored.model, camObject.cameraModelName);
    // A camera that reports its model name as its name keeps the name the user knows it by.
    if (camObject.cameraName != camObject.cameraModelName)
        write("name", stored.name, camObject.cameraName);
    write("ssid", stored.ssid, currentSsid());
    write("bssid", stored.bssid, camObject.cameraBSSID);
    if (!location.isEmpty())
        write("location", stored.location, location);
    if (!serialNo.isEmpty())
        write("serialNo", stored.serialNo, serialNo);
    if (!version.isEmpty())
        write("version", stored.version, version);
    if (sets.isEmpty())
        return;
    // The id must come after the SET values, since its placeholder is the last.
    values << stored.id;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Camera SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                          values, &error))
        VLOG_ERROR(error);
}

void CameraManagedObject::updateBitRateOfCamera(const QString& udid, const QString& value)
{
    QString error;
    QList<Camera> found;
    if (!fetchCameras(QStringLiteral("udn = ?"), {udid}, &found, &error)) {
        VLOG_ERROR(error);
        return;
    }
    // An empty value is ignored, so the stored bit rate cannot be cleared through this method.
    if (found.isEmpty() || value.isEmpty() || found.first().bitRate == value)
        return;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Camera SET bitRate = ? WHERE id = ?"), {value, found.first().id},
                          &error))
        VLOG_ERROR(error);
}

bool CameraManagedObject::checkStatusCameraWithID(const QString& id)
{
    VLOG_INFO(QStringLiteral("id:- ") + id);
    // Stays false when the query fails, so an error reads the same as an unknown camera.
    bool any = false;
    StoreQuery::select(QStringLiteral("SELECT 1 FROM Camera WHERE udn = ? LIMIT 1"), {id},
                       [&any](const QSqlQuery&) { any = true; });
    return any;
}

std::optional<Camera> CameraManagedObject::fetchTheCameraWithID(const QString& id)
{
    VLOG_INFO(QStringLiteral("id:- ") + id);
    QList<Camera> found;
    if (!fetchCameras(QStringLiteral("udn = ?"), {id}, &found, nullptr) || found.isEmpty())
        return std::nullopt;
    return found.first();
}

void CameraManagedObject::deleteCamera(const QString& id)
{
    VLOG_INFO(QStringLiteral("id:- ") + id);
    const std::optional<Camera> camera = fetchTheCameraWithID(id);
    if (!camera)
        return;
    // Uses the id of the first match, so one call removes one row even if the udn is stored twice.
    if (!StoreQuery::exec(QStringLiteral("DELETE FROM Camera WHERE id = ?"), {camera->id}))
        VLOG_ERROR(QStringLiteral("There was an error"));
}

bool CameraManagedObject::isFavouriteCamera(const QString& id)
{
    bool any = false;
    StoreQuery::select(QStringLiteral("SELECT 1 FROM Camera WHERE udn = ? AND isFavourite = 1 LIMIT 1"), {id},
                       [&any](const QSqlQuery&) { any = true; });
    return any;
}

void CameraManagedObject::makeCameraFovouriteUnFavourite(const QString& id, bool status)
{
    QString error;
    QList<Camera> found;
    if (!fetchCameras(QStringLiteral("udn = ?"), {id}, &found, &error)) {
        VLOG_ERROR(error);
        return;
    }
    VLOG_INFO(describe(found));
    if (found.isEmpty())
        return;
    // The bool is stored as 1 or 0, which is what the isFavourite = 1 conditions compare with.
    if (!StoreQuery::exec(QStringLiteral("UPDATE Camera SET isFavourite = ? WHERE id = ?"), {status, found.first().id},
                          &error))
        VLOG_ERROR(error);
}

QList<Camera> CameraManagedObject::fetchFavouriteCameras()
{
    QList<Camera> found;
    fetchCameras(QStringLiteral("isFavourite = 1"), {}, &found, nullptr);
    return found;
}

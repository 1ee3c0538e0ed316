/*
 * Runs ffprobe as a child process and turns its JSON answer into plain values. of() and
 * packetTimes() each start one ffprobe through run() and block until it ends. run() answers any
 * failure with an empty object, which both pass on as an empty result instead of an error.
 * stream() only searches what of() has gathered and starts no process.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// What ffprobe reads from a movie file: the container's format (its demuxer's names and, for the MPEG-4 family,
// the major brand that tells QuickTime, M4V and MP4 apart), its duration and each stream's kind, codec, size and
// duration; empty when ffprobe cannot read the file.
struct MovieProbe {
    // A field ffprobe leaves out keeps an empty string or 0, such as the width and height of a
    // sound stream.
    struct Stream {
        QString type;
        QString codec;
        int width = 0;
        int height = 0;
        double duration = 0;
    };
    bool readable = false;
    QString formatName;
    QString majorBrand;
    double duration = 0;
    QList<Stream> streams;

    static QJsonObject run(const QStringList& arguments)
    {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                             QStringLiteral("-of"), QStringLiteral("json")} +
                                                     arguments);
        // A program that cannot be started also ends up here, since the wait then returns false.
        // After a timeout the QProcess destructor kills the child that is still running.
        if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }

    static MovieProbe of(const QString& path)
    {
        MovieProbe probe;
        const QJsonObject json = run({QStringLiteral("-show_entries"),
                                      QStringLiteral("format=format_name,duration:format_tags=major_brand:"
                                                     "stream=codec_type,codec_name,width,height,duration"),
                                      path});
        // An empty object from run() lacks this key too, so readable stays false for a failed
        // probe, while a file that merely has no streams still counts as readable.
        if (!json.contains(QStringLiteral("format")))
            return probe;
        probe.readable = true;
        probe.formatName = json[QStringLiteral("format")][QStringLiteral("format_name")].toString();
        probe.majorBrand =
            json[QStringLiteral("format")][QStringLiteral("tags")][QStringLiteral("major_brand")].toString();
        probe.duration = json[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        for (const QJsonValue& value : json[QStringLiteral("streams")].toArray()) {
            Stream stream;
            stream.type = value[QStringLiteral("codec_type")].toString();
            stream.codec = value[QStringLiteral("codec_name")].toString();
            stream.width = value[QStringLiteral("width")].toInt();
            stream.height = value[QStringLiteral("height")].toInt();
            stream.duration = value[QStringLiteral("duration")].toString().toDouble();
            probe.streams << stream;
        }
        return probe;
    }

    // The presentation times of one stream's packets ("v" or "a"), in file order.
    static QList<double> packetTimes(const QString& path, const QString& stream)
    {
        QList<double> times;
        const QJsonObject json = run({QStringLiteral("-select_streams"), stream, QStringLiteral("-show_entries"),
                                      QStringLiteral("packet=pts_time"), path});
        // A packet without a pts_time is kept as 0, so the list has one entry per packet. With
        // B-frames the times need not ascend, as packets are stored in decoding order.
        for (const QJsonValue& packet : json[QStringLiteral("packets")].toArray())
            times << packet[QStringLiteral("pts_time")].toString().toDouble();
        return times;
    }

    // The first stream of that kind, or null. The pointer leads into this probe's list, so it must
    // not outlive the probe: keep the result of of() in a variable before calling this.
    const Stream* stream(const QString& type) const
    {
        for (const Stream& s : streams)
            if (s.type == type)
                return &s;
        return nullptr;
    }
};

#pragma once

#include "core/CaptureUploader.h"

#include <QList>
#include <QUrl>

#include <functional>

// Records every capture handed over; a test answers "no connection" for one through noConnection(i).
class FakeCaptureUploader : public CaptureUploader {
public:
    void uploadCapture(const QUrl& file, std::function<void()> noConnection) override
    {
        handed.append(file);
        noConnections.append(std::move(noConnection));
    }

    void noConnection(int index) const
    {
        if (noConnections.value(index))
            noConnections.at(index)();
    }

    QList<QUrl> handed;
    QList<std::function<void()>> noConnections;
};

#pragma once

#include <QString>

// A Microsoft Graph request with the access token it carries; the program sends none.
struct SampleGraphRequest {
    QString kSampleGraphErrorDomain = QStringLiteral("SampleGraphErrorDomain");
    QString token;
};

#pragma once

#include "MSALPublicClientApplication.h"

#include <QVariant>

#include <optional>

// The errors of the Microsoft sign-in support. Only the creation, user-not-found and no-user cases are raised.
struct SampleAppError {
    enum class Kind {
        PublicClientApplicationCreation,
        UserNotFound,
        ImageCacheError,
        NoUserSignedIn,
        ServerInvalidResponse,
        FailedToMakeUIImageError,
    };
    Kind kind = Kind::NoUserSignedIn;
    // The identity library's error (creation and user-not-found).
    std::optional<MSALError> libraryError;
    // The value an image-cache error carries.
    QVariant value;
};

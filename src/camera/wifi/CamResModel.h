#pragma once

#include <QString>

// One entry of a camera's resolution list: the text as the camera lists it and its position in that list.
struct CamResModel {
    CamResModel(const QString& value, int index)
        : cameraResValue(value)
        , cameraResIndex(index)
    {
    }

    QString cameraResValue;
    int cameraResIndex;

    friend bool operator==(const CamResModel&, const CamResModel&) = default;
};

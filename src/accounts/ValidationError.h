#pragma once

#include <QString>

// A refused account input; message is one of the fixed English texts of the validators.
struct ValidationError {
    QString message;
};

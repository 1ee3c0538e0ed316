/*
 * Supplies the fixed extension lists, building a new list on each call, so a caller may change its
 * copy freely.
 */
#include "MediaFormats.h"

namespace MediaFormats {

// Some entries occur twice, such as ".flv" and ".mpg"; membership is unaffected, but the size is
// not the number of formats. Matching is exact: ".mov" and ".MOV" are found, ".Mov" is not.
QStringList videos()
{
    return {QStringLiteral(".webm"), QStringLiteral(".mkv"), QStringLiteral(".flv"), QStringLiteral(".vob"),
            QStringLiteral(".ogv"),  QStringLiteral(".ogg"), QStringLiteral(".drc"), QStringLiteral(".gif"),
            QStringLiteral(".gifv"), QStringLiteral(".mng"), QStringLiteral(".avi"), QStringLiteral(".MTS"),
            QStringLiteral(".M2TS"), QStringLiteral(".mov"), QStringLiteral(".qt"),  QStringLiteral(".wmv"),
            QStringLiteral(".yuv"),  QStringLiteral(".rm"),  QStringLiteral(".rmvb"), QStringLiteral(".asf"),
            QStringLiteral(".amv"),  QStringLiteral(".mp4"), QStringLiteral(".m4p"), QStringLiteral(".m4v"),
            QStringLiteral(".mpg"),  QStringLiteral(".mp2"), QStringLiteral(".mpeg"), QStringLiteral(".mpe"),
            QStringLiteral(".mpv"),  QStringLiteral(".mpg"), QStringLiteral(".mpeg"), QStringLiteral(".m2v"),
            QStringLiteral(".m4v"),  QStringLiteral(".svi"), QStringLiteral(".3gp"), QStringLiteral(".3g2"),
            QStringLiteral(".mxf"),  QStringLiteral(".roq"), QStringLiteral(".nsv"), QStringLiteral(".flv"),
            QStringLiteral(".f4v"),  QStringLiteral(".f4p"), QStringLiteral(".f4a"), QStringLiteral(".f4b"),
            QStringLiteral(".MOV")};
}

// ".gif" is also in videos(), so code that tests both lists gets its answer from whichever it asks
// first; ".GIF" is in this list only.
QStringList images()
{
    return {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
            QStringLiteral(".PNG"), QStringLiteral(".JPEG"), QStringLiteral(".JPG"), QStringLiteral(".GIF")};
}

} // namespace MediaFormats

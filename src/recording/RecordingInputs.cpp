/*
 * Opens the display that screen() names as a video-only reader, or returns null with the reason in
 * error, which must not be null.
 */
#include "RecordingInputs.h"

#include "CaptureInputReader.h"

std::unique_ptr<ScreenSource> RecordingInputs::openScreen(QString* error) const
{
    const std::optional<CaptureInput> display = screen();
    if (!display) {
        *error = QStringLiteral("no display to record");
        return nullptr;
    }
    auto reader = std::make_unique<CaptureInputReader>();
    if (!reader->open(*display, CaptureInputReader::Media::video, error))
        return nullptr;
    return reader;
}

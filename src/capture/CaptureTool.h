#pragma once

#include "SnippingTool.h"
#include "StillCaptureTool.h"
#include "StillWriter.h"
#include "livehost/CaptureUpload.h"

#include <QObject>

class CaptureUploader;
class LiveToolHost;

// The live window's capture tool: stills, snipping and the automatic upload of what they write, sharing one
// still writer. The window owns one and hands its capture entry points to it.
class CaptureTool : public QObject {
    Q_OBJECT
public:
    CaptureTool(LiveToolHost& host, CaptureUploader& uploader, StillWriter::Timestamp timestamp = {},
                QObject* parent = nullptr);

    StillCaptureTool& stills() { return m_stills; }
    SnippingTool& snipping() { return m_snipping; }
    CaptureUpload& upload() { return m_upload; }

private:
    StillWriter m_writer;
    CaptureUpload m_upload;
    StillCaptureTool m_stills;
    SnippingTool m_snipping;
};

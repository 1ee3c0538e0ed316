/*
 * Builds the writer and the upload first, since both the still and the snipping tool are
 * constructed from them.
 */
#include "CaptureTool.h"

CaptureTool::CaptureTool(LiveToolHost& host, CaptureUploader& uploader, StillWriter::Timestamp timestamp,
                         QObject* parent)
    : QObject(parent)
    , m_writer(std::move(timestamp))
    , m_upload(host, uploader)
    , m_stills(host, m_writer, m_upload)
    , m_snipping(host, m_writer, m_upload)
{
}

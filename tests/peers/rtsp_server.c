/* A small RTSP server for tests: serves a live H.264 test pattern on loopback at the camera's stream path.
 * Prints "READY <port>" on stdout once it listens; ends on SIGTERM/SIGINT.
 * The pattern "moving-zone-plate" is a detailed picture in which every pixel changes a little from one picture to
 * the next (its rings drift by 1/256 of a ring per picture); "sliding-page" is the same picture held still and slid
 * sideways 4 pixels per picture, like a printed page pushed along under a document camera: any two of its pictures
 * differ far more than sensor noise does. --stamp writes a picture counter and the clock into each picture
 * (frame_stamp.h). */
#include "frame_stamp.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <gst/video/video.h>
#include <glib-unix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static gboolean on_signal(gpointer loop)
{
    g_main_loop_quit((GMainLoop *)loop);
    return G_SOURCE_REMOVE;
}

static guint32 g_picture_count = 0;

static void paint_block(GstVideoFrame *frame, int x0, int x1, guint8 luma)
{
    const int height = GST_VIDEO_FRAME_HEIGHT(frame) < kStampRows ? GST_VIDEO_FRAME_HEIGHT(frame) : kStampRows;
    guint8 *y_plane = GST_VIDEO_FRAME_PLANE_DATA(frame, 0);
    const int y_stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
    for (int row = 0; row < height; ++row)
        memset(y_plane + row * y_stride + x0, luma, (size_t)(x1 - x0));
    /* Neutral chroma, so the blocks read the same in any colour conversion. */
    for (int plane = 1; plane <= 2; ++plane) {
        guint8 *data = GST_VIDEO_FRAME_PLANE_DATA(frame, plane);
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane);
        for (int row = 0; row < height / 2; ++row)
            memset(data + row * stride + x0 / 2, 128, (size_t)((x1 - x0) / 2));
    }
}

static GstPadProbeReturn stamp_picture(GstPad *pad, GstPadProbeInfo *info, gpointer unused)
{
    (void)unused;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstVideoInfo video;
    const gboolean known = caps && gst_video_info_from_caps(&video, caps);
    if (caps)
        gst_caps_unref(caps);
    if (!known)
        return GST_PAD_PROBE_OK;
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    const guint64 counter = g_picture_count++;
    const guint64 clock_ms = (guint64)(g_get_monotonic_time() / 1000) & 0xffffffffu;
    const guint64 value = (counter << 32) | clock_ms;
    const int block = (GST_VIDEO_FRAME_WIDTH(&frame) / kStampBits) & ~1;
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int on = (int)((value >> (kStampBits - 1 - bit)) & 1u);
        paint_block(&frame, bit * block, (bit + 1) * block, on ? kStampWhite : kStampBlack);
    }
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

static void on_media_configure(GstRTSPMediaFactory *factory, GstRTSPMedia *media, gpointer unused)
{
    (void)factory;
    (void)unused;
    GstElement *bin = gst_rtsp_media_get_element(media);
    GstElement *source = gst_bin_get_by_name(GST_BIN(bin), "source");
    if (source) {
        GstPad *pad = gst_element_get_static_pad(source, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, stamp_picture, NULL, NULL);
        gst_object_unref(pad);
        gst_object_unref(source);
    }
    gst_object_unref(bin);
}

int main(int argc, char *argv[])
{
    gchar *address = g_strdup("127.0.0.1");
    gchar *path = g_strdup("/PSIA/Streaming/channels/2");
    gchar *pattern = g_strdup("smpte");
    gint port = 0, width = 1280, height = 720, fps = 30, bitrate = 4000;
    gboolean stamp = FALSE;
    gboolean prepare = FALSE;
    GOptionEntry entries[] = {
        {"address", 0, 0, G_OPTION_ARG_STRING, &address, "Address to listen on (loopback only)", "ADDR"},
        {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port, 0 for any free one", "PORT"},
        {"path", 0, 0, G_OPTION_ARG_STRING, &path, "Mount path", "PATH"},
        {"width", 0, 0, G_OPTION_ARG_INT, &width, "Frame width", "W"},
        {"height", 0, 0, G_OPTION_ARG_INT, &height, "Frame height", "H"},
        {"fps", 0, 0, G_OPTION_ARG_INT, &fps, "Frames per second", "FPS"},
        {"bitrate", 0, 0, G_OPTION_ARG_INT, &bitrate, "Bit rate in kbit/s", "KBPS"},
        {"pattern", 0, 0, G_OPTION_ARG_STRING, &pattern, "videotestsrc pattern, moving-zone-plate or sliding-page", "NAME"},
        {"stamp", 0, 0, G_OPTION_ARG_NONE, &stamp, "Stamp a picture counter and the clock into each picture", NULL},
        {"prepare", 0, 0, G_OPTION_ARG_NONE, &prepare, "Only fill GStreamer's plugin registry (GST_REGISTRY) and end",
         NULL},
        {NULL, 0, 0, 0, NULL, NULL, NULL}};
    GError *error = NULL;
    GOptionContext *context = g_option_context_new("- RTSP test peer");
    g_option_context_add_main_entries(context, entries, NULL);
    g_option_context_add_group(context, gst_init_get_option_group());
    if (!g_option_context_parse(context, &argc, &argv, &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 2;
    }
    /* GStreamer has scanned its plugins and written the registry while it was initialised. */
    if (prepare)
        return 0;
    if (strncmp(address, "127.", 4) != 0 && strcmp(address, "::1") != 0) {
        fprintf(stderr, "refusing to listen outside loopback: %s\n", address);
        return 2;
    }

    GMainLoop *loop = g_main_loop_new(NULL, FALSE);
    GstRTSPServer *server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, address);
    gchar *service = g_strdup_printf("%d", port);
    gst_rtsp_server_set_service(server, service);

    /* Rings that get finer towards the edges, either moving outward by a phase step every picture or slid sideways
     * as a whole (scrolling wraps round only after width / 4 pictures). */
    const gchar *source = pattern;
    if (strcmp(pattern, "moving-zone-plate") == 0)
        source = "zone-plate kx2=20 ky2=20 kt=1";
    else if (strcmp(pattern, "sliding-page") == 0)
        source = "zone-plate kx2=20 ky2=20 horizontal-speed=4";
    gchar *launch = g_strdup_printf(
        "( videotestsrc name=source is-live=true pattern=%s ! video/x-raw,width=%d,height=%d,framerate=%d/1,format=I420 "
        "! x264enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d "
        "! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=1 )",
        source, width, height, fps, bitrate, fps);
    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch);
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    if (stamp)
        g_signal_connect(factory, "media-configure", G_CALLBACK(on_media_configure), NULL);
    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, path, factory);
    g_object_unref(mounts);

    if (gst_rtsp_server_attach(server, NULL) == 0) {
        fprintf(stderr, "could not listen on %s:%d\n", address, port);
        return 1;
    }
    printf("READY %d\n", gst_rtsp_server_get_bound_port(server));
    fflush(stdout);

    g_unix_signal_add(SIGTERM, on_signal, loop);
    g_unix_signal_add(SIGINT, on_signal, loop);
    g_main_loop_run(loop);

    g_free(launch);
    g_free(service);
    g_object_unref(server);
    g_main_loop_unref(loop);
    g_option_context_free(context);
    return 0;
}

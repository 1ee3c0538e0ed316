/* A small RTSP server for tests: serves a live H.264 test pattern on loopback at the camera's stream path.
 * Prints "READY <port>" on stdout once it listens; ends on SIGTERM/SIGINT. */
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <glib-unix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static gboolean on_signal(gpointer loop)
{
    g_main_loop_quit((GMainLoop *)loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char *argv[])
{
    gchar *address = g_strdup("127.0.0.1");
    gchar *path = g_strdup("/PSIA/Streaming/channels/2");
    gchar *pattern = g_strdup("smpte");
    gint port = 0, width = 1280, height = 720, fps = 30, bitrate = 4000;
    GOptionEntry entries[] = {
        {"address", 0, 0, G_OPTION_ARG_STRING, &address, "Address to listen on (loopback only)", "ADDR"},
        {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port, 0 for any free one", "PORT"},
        {"path", 0, 0, G_OPTION_ARG_STRING, &path, "Mount path", "PATH"},
        {"width", 0, 0, G_OPTION_ARG_INT, &width, "Frame width", "W"},
        {"height", 0, 0, G_OPTION_ARG_INT, &height, "Frame height", "H"},
        {"fps", 0, 0, G_OPTION_ARG_INT, &fps, "Frames per second", "FPS"},
        {"bitrate", 0, 0, G_OPTION_ARG_INT, &bitrate, "Bit rate in kbit/s", "KBPS"},
        {"pattern", 0, 0, G_OPTION_ARG_STRING, &pattern, "videotestsrc pattern", "NAME"},
        {NULL, 0, 0, 0, NULL, NULL, NULL}};
    GError *error = NULL;
    GOptionContext *context = g_option_context_new("- RTSP test peer");
    g_option_context_add_main_entries(context, entries, NULL);
    g_option_context_add_group(context, gst_init_get_option_group());
    if (!g_option_context_parse(context, &argc, &argv, &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 2;
    }
    if (strncmp(address, "127.", 4) != 0 && strcmp(address, "::1") != 0) {
        fprintf(stderr, "refusing to listen outside loopback: %s\n", address);
        return 2;
    }

    GMainLoop *loop = g_main_loop_new(NULL, FALSE);
    GstRTSPServer *server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, address);
    gchar *service = g_strdup_printf("%d", port);
    gst_rtsp_server_set_service(server, service);

    gchar *launch = g_strdup_printf(
        "( videotestsrc is-live=true pattern=%s ! video/x-raw,width=%d,height=%d,framerate=%d/1,format=I420 "
        "! x264enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d "
        "! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=1 )",
        pattern, width, height, fps, bitrate, fps);
    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch);
    gst_rtsp_media_factory_set_shared(factory, TRUE);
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

#pragma once

#include <QtGlobal>

// How long one exchange with a Google service may take and how large its answer may grow, by kind; the README
// lists the values. The time-outs guard against a broken service and do not follow the application's timer scale:
// tests that shrink the application's pauses still wait for a service that answers at the machine's pace. A test of
// the time-outs themselves shrinks them with setTimeScale().
struct GoogleLimits {
    // The whole exchange, from sending to the last byte of the answer.
    double timeoutSeconds = 60;
    // No byte sent or received for this long ends the exchange as well.
    double stallSeconds = 30;
    // The answer's body; a longer one is cut off and the exchange fails.
    qint64 maxAnswerBytes = 8 * 1024 * 1024;

    // Drive metadata: listing pages, file records, renames, moves, deletions, folders, sharing, upload sessions.
    static GoogleLimits api() { return {60, 30, 8 * 1024 * 1024}; }
    // The token endpoint: sign-in codes and token renewals.
    static GoogleLimits token() { return {30, 15, 64 * 1024}; }
    static GoogleLimits thumbnail() { return {30, 15, 8 * 1024 * 1024}; }
    // One chunk of a resumable upload (4 MiB) and its answer.
    static GoogleLimits uploadChunk() { return {300, 60, 1024 * 1024}; }
    // A file's content streamed into a file on disk; its size limit is the setting "google/downloadMaxMegabytes"
    // (4096).
    static GoogleLimits download();
    // A file's content held in memory (a picture for a tile).
    static GoogleLimits content() { return {120, 30, 64 * 1024 * 1024}; }

    // Milliseconds for a time-out given in seconds, at the current scale; never below 1 ms.
    static int ms(double seconds);
    static void setTimeScale(double factor);
};

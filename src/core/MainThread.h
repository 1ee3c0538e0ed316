#pragma once

#include <functional>

class QObject;

// Runs fn later on the main thread's event loop, whatever thread calls it. Work arriving from socket, decoder,
// capture or worker threads crosses here before it touches shared state or a widget.
void onMain(std::function<void()> fn);

// Same, but fn is dropped when context is destroyed before the event loop reaches it.
void onMain(const QObject* context, std::function<void()> fn);

// Drops the hand-offs still waiting once the event loop is done. Qt frees what is left at exit inside its own lock,
// and a hand-off holding the last reference to an object that has posted events of its own would deadlock there;
// here they are freed outside that lock. Then frees the objects given to endBeforeApplication, newest first.
void dropPendingHandOffs();

// A process-wide object whose threads must stop before the application object goes (a network manager: its
// connection thread calls into the application object, which is no longer whole while it is destroyed). Freed by
// dropPendingHandOffs(), which the main functions call before the application object goes; on the main thread.
void endBeforeApplication(QObject* object);

// True on the thread that runs the application's event loop.
bool isMainThread();

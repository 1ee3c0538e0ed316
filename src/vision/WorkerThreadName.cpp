/*
 * Passes a name for the calling thread on to pthreads.
 */
#include "WorkerThreadName.h"

#include <pthread.h>

void setWorkerThreadName(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

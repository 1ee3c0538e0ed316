#pragma once

// Names the calling thread (at most 15 characters) so a debugger or top shows which engine it serves.
void setWorkerThreadName(const char* name);

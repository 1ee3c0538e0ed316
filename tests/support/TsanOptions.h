#pragma once

// Under ThreadSanitizer every test process reads the project's suppressions and fails once it ends after any
// report. Included by the test mains only, so each executable defines it once.
#if defined(VELMO_TSAN_SUPPRESSIONS)
extern "C" const char* __tsan_default_options()
{
    return "suppressions=" VELMO_TSAN_SUPPRESSIONS " second_deadlock_stack=1 exitcode=66";
}
#endif

// Linked into test targets that open GL. In a sanitizer build the leak check reads this at
// start-up: the software GL driver unloads before the check, so its allocations cannot be told
// from ours, and these targets skip that one check. Elsewhere it is never called.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

// Preloaded into sanitizer test runs: keeps every shared library loaded until exit. The GL
// driver is unloaded before the leak check otherwise, and its leaks then come without a
// library name that the suppression list could match.
extern "C" int dlclose(void* handle) {
    (void)handle;
    return 0;
}

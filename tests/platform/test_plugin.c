/* Loaded at run time by the SharedLibrary tests. */
int ravolk_test_answer(int x) { return x * 2 + 1; }

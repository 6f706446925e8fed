// PLACEHOLDER: the command line and the platform set-up come with the backends.
#include <cstdio>
int main() { std::puts("torvanellix"); return 0; }

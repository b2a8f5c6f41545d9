#include <cstdio>

int main()
{
    std::fputs("taskgrid-convert: not built yet\n", stderr);
    return 2;
}

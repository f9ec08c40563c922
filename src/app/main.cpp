#include <cstdio>

#include "monitor/product_version.hpp"

int main() {
    std::printf("%s\n", vellicord::ProductCaption().c_str());
    return 0;
}

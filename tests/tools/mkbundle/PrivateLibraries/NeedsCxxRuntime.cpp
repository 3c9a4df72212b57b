// A program that needs the C++ runtime, whose versions it names too.
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string name = argc > 0 ? argv[0] : "";
    std::cout << name.size() << '\n';
    return 0;
}

#include <cstdio>

int main() {
  std::puts("tindral");
  return 0;
}

/*
 * Exits with 1 if A.TXT opens for reading, otherwise 0.
 */
#include <cstdio>
int main() { return std::fopen("A.TXT", "r") != nullptr; }

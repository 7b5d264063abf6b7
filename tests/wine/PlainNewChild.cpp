// A program that allocates with plain new, linked like the programs with the guard against it.
int main() {
    volatile int* value = new int(7);
    return *value;
}

// zorvi: regenerates the file lists of a DOS bulletin-board system.
int main() { return 0; }

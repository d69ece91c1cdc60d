/* Data that leave too little of the 64 KB segment for the stack. */
char big[62000];
int main(void) { return big[61999]; }

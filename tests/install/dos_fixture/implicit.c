/* Calls getch with no declaration in scope, so C89 assumes int. */
int main(void) { return getch(); }

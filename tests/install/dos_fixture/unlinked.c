/* Declares getch by hand, so only the link needs its definition. */
int getch(void);
int main(void) { return getch(); }

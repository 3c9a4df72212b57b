/* Ends with status 0 only when the loader binds the library's function. */
int AnswerFromSharedtail(void);

int main(void) { return AnswerFromSharedtail() == 42 ? 0 : 1; }

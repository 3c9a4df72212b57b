/* A library whose RUNPATH, "Sharedtail", the linker stores as the end of this
   function's name: a RUNPATH written over the old one would rename it. */
int AnswerFromSharedtail(void) { return 42; }

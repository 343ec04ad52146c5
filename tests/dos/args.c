/* args.com: prints its arguments as the C start-up code of the DOS library
   splits them from the command tail, and ends with their number. */
#include <stdio.h>

int main(argc, argv)
int argc;
char **argv;
{
    int i;
    printf("argc %d\n", argc);
    for (i = 1; i < argc; i++)
        printf("argv[%d] <%s>\n", i, argv[i]);
    return argc;
}

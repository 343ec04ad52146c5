/*
 * Turns the command line into a single handler call and ends the program itself, so control never
 * comes back from kiv_main. A word starting with a hyphen is matched against the novice words and
 * takes its modifiers from a table; other words are checked by first letter and argument count,
 * then passed whole to the handler as its modifiers. The work blocks are allocated only once the
 * arguments have passed these checks and before a handler runs. Handlers that return lead to
 * status 0, while usage errors and the help screen end with status 1.
 */
#include "kiv/kiv.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "kiv/comment.h"
#include "kiv/kivadd.h"
#include "kiv/kivdel.h"
#include "kiv/kivext.h"
#include "kiv/kivlist.h"
#include "kiv/kivpack.h"
#include "kiv/misc.h"
#include "kiv/prterror.h"
#include "kiv/workblocks.h"

namespace {

constexpr const char* VERSION_TEXT = "Version 2.01-Hob (1989/04/24 kivx)";
constexpr const char* SHORT_USAGE =
    "Usage: kiv {acDeglLPTuUvx}[aAcCdEfInmMNoOpPqu1:/.@n=n#n] archive file\n"
    "(\"kiv h\" for help)\n";
constexpr const char* NOVICE_USAGE =
    "\nNovice usage:  kiv -cmd archive[.kiv] file...  where -cmd is one of these:\n";
// Serves as search text as well as help: NOVICE_TABLE refers to words by their byte position here,
// so an edit to this string needs matching positions there.
constexpr const char* NOVICE_WORDS =
    "-add -extract -move -test -print -delete -list -update -freshen -comment\n";
// "f" is accepted here and by count_ok, yet ends in the short usage text at the dispatch.
constexpr std::string_view COMMAND_LETTERS = "-acDegflLPTuUvVx";

[[noreturn]] void short_usage() {
    std::fputs(SHORT_USAGE, stderr);
    exit_program(1);
}

[[noreturn]] void full_usage() {
    std::fprintf(stderr, "%s%s%s", SHORT_USAGE, NOVICE_USAGE, NOVICE_WORDS);
    exit_program(1);
}

[[noreturn]] void wrong_count() {
    std::fputs("Incorrect number of arguments.\n", stderr);
    full_usage();
}

[[noreturn]] void help_screen() {
    static const char* const lines[] = {
        "\nChoose a command from within {} and zero or more modifiers from within [].\n",
        "E.g.:  `kiv a save /bin/*' will archive all files in /bin into save.kiv.\n",
        "(Please see the user manual for a complete description of commands.)\n\n",
        " Commands in {} mean:         |Modifiers in [] mean:\n",
        "  a     add files             | a     show archive name(s) in listing\n",
        "  c     update comments       | A     apply g or c to archive\n",
        "  D     delete stored files   | c     add/list comments\n",
        "  e,x   extract files         | d     extract/list deleted files too\n",
        "  g     adj. gen. limit/count | dd    extract/list only deleted files\n",
        "  l,L,v,V list filenames      | E     erase backup after packing\n",
        "  P     pack archive          | f     fast add (no compression) or list\n",
        "  T     fix archive datestamp | M     move when adding (erase original)\n",
        "  u     add only newer files  | n     add only files not already in archive\n",
        "  U     undelete stored files | N     send extracted data to Neverland\n",
        " -----------------------------  O     don't ask \"Overwrite?\"\n",
        "  q     be quiet                p     pipe extracted data to standard output\n",
        "  :     don't store dir names   /,//  extract full pathnames\n",
        "  .     pack to current dir     I     add filenames read from stdin\n",
        "  C     show file CRC value     +/-   enable/disable generations\n",
        "  S     overwrite newer files   g     list generation limits\n",
        "  P     pack after adding       @n    start extract/list at position n\n",
        "                                =n,#n set maximum archive size\n",
    };
    std::printf("Kiv archiver, %s\n", VERSION_TEXT);
    std::fputs("A port for Linux that keeps the archive format, commands and messages.\n", stdout);
    std::fputs(SHORT_USAGE, stdout);
    for (const char* line : lines)
        std::fputs(line, stdout);
    std::fputs(NOVICE_USAGE, stdout);
    std::fputs(NOVICE_WORDS, stdout);
    exit_program(1);
}

enum class Novice { Add, Extract, Move, Test, Print, Delete, List, Update, Freshen, Comment };

struct NoviceWord {
    int position; // where the word begins in NOVICE_WORDS
    Novice word;
    int min_args;
    const char* modifiers;
};

// Positions count the hyphen and the blank between words: "-add " fills bytes 0 to 4, so
// "-extract" starts at 5, and its 8 letters plus a blank put "-move" at 14. The modifier string
// takes the place of the command word, which is why it starts with a command letter.
constexpr NoviceWord NOVICE_TABLE[] = {
    {0, Novice::Add, 2, "aP:"},     {5, Novice::Extract, 1, "x"},  {14, Novice::Move, 2, "aMP:"},
    {20, Novice::Test, 1, "xNd"},   {26, Novice::Print, 1, "xp"},  {33, Novice::Delete, 2, "DP"},
    {41, Novice::List, 1, "VC"},    {47, Novice::Update, 2, "aunP:"}, {55, Novice::Freshen, 2, "auP:"},
    {64, Novice::Comment, 1, "c"},
};

bool has(std::string_view word, char letter) { return word.find(letter) != std::string_view::npos; }

// The argument-count rule of a command letter; `n` counts the arguments
// after the command word.
bool count_ok(const std::string& word, int n) {
    // kiv_main lets an empty first argument through its earlier tests; refusing it here is what
    // allows word[0] to be read as the command letter afterwards.
    if (word.empty())
        return false;
    switch (word[0]) {
    // With "I" the file names come from standard input, so the archive must be the sole argument:
    // "aI save" passes, "aI save x" does not.
    case 'a':
    case 'u': return has(word, 'I') ? n == 1 : n >= 2;
    case 'T': return n == 1;
    case 'D':
    case 'U': return n >= 2;
    // "A" applies the command to the archive as a whole, which leaves no room for member names.
    case 'g': return has(word, 'A') ? n == 1 : n >= 2;
    case 'e':
    case 'x':
    case 'c':
    case 'l':
    case 'v':
    case 'V':
    case 'L': return n >= 1;
    case 'P': return n == 1;
    case 'f': return n == 0;
    default: return true;
    }
}

[[noreturn]] void run_novice(const NoviceWord& w) {
    std::string archive = w.word == Novice::List ? saved_args[2] : with_default_extension(saved_args[2]);
    allocate_work_blocks();
    std::string modifiers = w.modifiers;
    // Every table row asks for at least one argument, so saved_args holds three or more elements
    // and this span is valid, though it may be empty.
    auto files = std::span(saved_args).subspan(3);
    switch (w.word) {
    case Novice::Add:
    case Novice::Move:
    case Novice::Update:
    case Novice::Freshen: addfiles(archive, files, modifiers); break;
    case Novice::Extract:
    case Novice::Test:
    // No break is needed: extract is declared noreturn, so control cannot run on into the delete
    // case.
    case Novice::Print: extract(archive, modifiers);
    case Novice::Delete: kivdel(archive, modifiers, 1); break;
    case Novice::List: list_archives(std::span(saved_args).subspan(2), modifiers, 1); break;
    case Novice::Comment: comment(archive, modifiers); break;
    }
    exit_program(0);
}

} // namespace

// "arc" becomes "arc.kiv"; a last component with a dot is left alone.
std::string with_default_extension(const std::string& name) {
    // Looking past the last separator keeps a dot in a directory name from counting: "dir.d/save"
    // becomes "dir.d/save.kiv", while "dir/save.old" stays as it is.
    size_t last = name.find_last_of(":/\\");
    std::string_view component = last == std::string::npos ? std::string_view(name)
                                                           : std::string_view(name).substr(last + 1);
    return has(component, '.') ? name : join_strings(name, ".kiv");
}

void kiv_main(int argc, char** argv) {
    setup_break();
    saved_args.assign(argv, argv + argc);
    if (argc < 2)
        full_usage();

    // The word is a separate copy, so folding it to lower case below leaves saved_args as typed.
    std::string word = copy_string(saved_args[1]);
    const int n = argc - 2;
    if (!word.empty() && (word[0] == 'h' || word[0] == 'H'))
        help_screen();
    if (!word.empty() && !has(COMMAND_LETTERS, word[0]))
        short_usage();

    if (!word.empty() && word[0] == '-') {
        fold_lower(word);
        // Matching by text search allows shortened words: "-e" is found at 5 and means extract. A
        // lone "-" would match at 0 and pass for "-add", hence the length test.
        int at = find_text(NOVICE_WORDS, word);
        if (word.size() < 2 || at < 0)
            full_usage();
        for (const NoviceWord& w : NOVICE_TABLE) {
            if (w.position == at) {
                if (n < w.min_args)
                    wrong_count();
                run_novice(w);
            }
        }
        full_usage(); // found inside a word rather than at its start
    }

    if (!count_ok(word, n))
        wrong_count();

    const char letter = word[0];
    std::string archive = saved_args.size() > 2 ? saved_args[2] : std::string();
    // The listing commands get the name as typed, without ".kiv" added, since their arguments may
    // be patterns.
    if (!has("flvVL", letter))
        archive = with_default_extension(archive);
    allocate_work_blocks();

    // A command with no arguments leaves only two elements, and a span starting at 3 would then
    // lie out of range; the start is held to the size, giving an empty span.
    auto files = std::span(saved_args).subspan(std::min<size_t>(3, saved_args.size()));
    switch (letter) {
    case 'a':
    case 'u':
    case 'T': addfiles(archive, files, word); break;
    case 'D': kivdel(archive, word, 1); break;
    case 'U': kivdel(archive, word, 0); break;
    case 'g': kivdel(archive, word, 2); break;
    case 'e':
    case 'x': extract(archive, word);
    case 'c': comment(archive, word); break;
    case 'P': pack(archive, word); break;
    case 'l':
    case 'v':
    case 'V': list_archives(std::span(saved_args).subspan(2), word, 1); break;
    // "L" treats all n arguments as archives, whereas the other listing letters take one archive
    // and leave the rest as member names.
    case 'L': list_archives(std::span(saved_args).subspan(2), word, n); break;
    default: short_usage(); // "f" has no handler
    }
    exit_program(0);
}

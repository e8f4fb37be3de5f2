#!/usr/bin/env python3
"""bash's completion for d88, asked as a user asks it: an interactive bash in a pseudo-terminal,
its completion read from the file installed, and <TAB> typed. Every verb and every option the
program's help names must be offered, and nothing else; an option that takes its value after
"=" stays unquoted, and its value completes; images complete by their ending, folders after -C.
zsh's completion, where zsh is there, is read for its syntax, and names every option too.

  completion_test.py D88 BASH_COMPLETION ZSH_COMPLETION
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

PROMPT = "READY> "


def program_help(d88, *arguments):
    return subprocess.run([d88, *arguments], capture_output=True, text=True, check=True).stdout


def verbs_of(d88):
    """The verbs d88 --help lists, with their short names ("also: x")."""
    text = program_help(d88, "--help")
    block = text.split("Verbs:\n", 1)[1].split("\n\n", 1)[0]
    verbs = []
    for line in block.splitlines():
        match = re.match(r"^  (\w+)\s", line)
        if match:
            verbs.append(match.group(1))
        verbs += re.findall(r"\(also: (\w+)\)", line)
    return verbs


def options_of(text):
    """The options a help text defines, as the completion offers them: --name= for one that
    takes its value after "="."""
    options = set()
    for line in text.splitlines():
        match = re.match(r"^\s+(?:(-\w), )?(--[\w-]+)(=)?", line)
        if not match:
            continue
        if match.group(1):
            options.add(match.group(1))
        options.add(match.group(2) + ("=" if match.group(3) else ""))
    return options


class Bash:
    """An interactive bash in a pseudo-terminal, typed at."""

    def __init__(self, completion, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb",
                           "HOME": folder, "INPUTRC": "/dev/null", "LC_ALL": "C", "PS1": PROMPT}
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], environment)
        self.read_until(PROMPT)
        for line in ("bind 'set page-completions off'",
                     "bind 'set completion-query-items 10000'",
                     "bind 'set completion-display-width 0'",
                     "bind 'set bell-style none'",
                     f"source '{completion}'"):
            self.type(line + "\n")
            self.read_until(PROMPT)

    def type(self, text):
        os.write(self.fd, text.encode())

    def read_until(self, marker, timeout=10.0):
        seen = ""
        deadline = time.monotonic() + timeout
        while marker not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"bash did not show {marker!r}; it showed {seen!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                seen += os.read(self.fd, 65536).decode(errors="replace")
        return seen

    def read_quiet(self, quiet=0.3):
        """What bash shows until it has been quiet a while."""
        seen = ""
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return seen
            seen += os.read(self.fd, 65536).decode(errors="replace")

    def complete(self, line, tabs):
        """What the screen shows after line and the tabs, the line abandoned after."""
        self.type(line)
        self.read_quiet()  # its echo
        self.type("\t" * tabs)
        shown = self.read_quiet()
        self.type("\x03")  # abandon the line
        self.read_until(PROMPT)
        return shown.replace("\r", "")

    def offered(self, line):
        """The completions a double <TAB> lists for line; one alone is taken into the line."""
        shown = self.complete(line, 2)
        if PROMPT in shown:
            listing = shown.split(PROMPT, 1)[0]
            return set(listing.split())
        # A single completion: the line itself grew.
        return {"(one completion) " + shown} if shown else set()

    def completed(self, line):
        """The line after one <TAB>."""
        return line + self.complete(line, 1)

    def close(self):
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)


def main():
    d88, bash_completion, zsh_completion = (os.path.abspath(a) for a in sys.argv[1:4])
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: got {got!r}, wanted {wanted!r}")

    verbs = verbs_of(d88)
    top_options = options_of(program_help(d88, "--help"))
    verb_options = {verb: options_of(program_help(d88, verb, "--help"))
                    for verb in verbs if verb != "help"}

    folder = tempfile.mkdtemp()
    try:
        for name in ("game.d88", "GAME.D88", "old.88d", "notes.txt"):
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "floppies"))
        bash = Bash(bash_completion, folder)
        try:
            expect("d88 <TAB><TAB>", bash.offered("d88 "), set(verbs) | top_options)
            for verb, options in verb_options.items():
                expect(f"d88 {verb} -<TAB><TAB>", bash.offered(f"d88 {verb} -"), options)
            expect("d88 help <TAB><TAB>", bash.offered("d88 help "),
                   {v for v in verbs if v in verb_options and v not in ("x",)})
            # An "=" stays as it is, and the value after it completes.
            expect("--dir<TAB>", bash.completed("d88 extract --dir"), "d88 extract --directory=")
            expect("--directory=fl<TAB>", bash.completed("d88 extract --directory=fl"),
                   "d88 extract --directory=floppies/")
            expect("-C <TAB>", bash.completed("d88 info -C "), "d88 info -C floppies/")
            expect("images", bash.offered("d88 extract "),
                   {"GAME.D88", "floppies/", "game.d88", "old.88d"})
            expect("an image", bash.completed("d88 info g"), "d88 info game.d88 ")
        finally:
            bash.close()
    finally:
        shutil.rmtree(folder)

    # zsh's completion names every option of every verb; where zsh is there, it reads it.
    zsh_text = open(zsh_completion).read()
    for verb, options in verb_options.items():
        for option in options:
            if option.rstrip("=") not in zsh_text:
                failures.append(f"zsh's completion misses {option} of {verb}")
    if shutil.which("zsh") and subprocess.run(["zsh", "-n", zsh_completion]).returncode != 0:
        failures.append(f"zsh does not read {zsh_completion}")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

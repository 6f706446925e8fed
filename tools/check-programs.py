#!/usr/bin/env python3
"""The programs the tests and scripts run, against the one list of them in
tools/programs.tsv (program, Debian package) and what tools/deps.sh installs.

Fails when a script calls a program the list does not hold, when the list
holds one that nothing calls, when a program's package is neither installed
by `deps.sh test` nor essential to Debian (always there), or, with --installed
(after deps.sh ran), when a program is missing or comes from another package.

usage: check-programs.py [--installed]
"""

import ast
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = ["tools/*.sh", "tools/*.py", "tests/**/*.py", "tests/**/*.sh", "bench/*.sh", "bench/*.py",
           "fuzz/run.sh", ".ci/run"]

# Words at the start of a command that are the shell's own, not programs.
SHELL_WORDS = set("""
    if then else elif fi case esac for while until do done in function select time
    ! { } [[ ]] [ test : . source alias bg break builtin cd command compgen complete
    continue declare dirs disown echo enable eval exec exit export false fc fg getopts
    hash help history jobs kill let local logout mapfile popd printf pushd pwd read
    readarray readonly return set shift shopt suspend times trap true type typeset
    ulimit umask unalias unset wait
""".split())
# Words that run the program named after them (and their options).
PREFIXES = {"sudo", "exec", "command", "timeout", "xargs", "env", "nice", "time"}
CALLS = {"run", "Popen", "call", "check_call", "check_output", "execvp", "execvpe",
         "execv", "TvxTerm", "which"}


def shell_programs(path):
    """The first word of each command of a shell script, as bash itself lays
    the script out: after a separator, a pipe, a subshell or a command
    substitution, past assignments, prefixes such as sudo and timeout and
    their options, redirections, case labels and array literals."""
    text = subprocess.run(["bash", "--pretty-print", path], capture_output=True, text=True,
                          check=True).stdout
    functions = set(re.findall(r"^\s*(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)", text, re.M))
    literals = dict(re.findall(r"(?:^|[\s;|&])(\w+)=\"?([A-Za-z][\w.+-]*)\"?(?=\s|$)", text, re.M))
    text = re.sub(r"\$\(\(.*?\)\)", "0", text)  # arithmetic
    text = text.replace("\\(", " ").replace("\\)", " ")  # find's grouping
    # Case labels: the pattern before ")" on a line of its own inside case ... esac.
    text = re.sub(r"^(\s*)[^\s()]+\)", r"\1;", text, flags=re.M)
    found = set()

    def tokens(source):
        lexer = shlex.shlex(source, posix=True, punctuation_chars="|&;()<>\n")
        lexer.whitespace = " \t\r"
        lexer.whitespace_split = True
        lexer.commenters = "#"
        return list(lexer)

    def scan(source):
        at_start, skip, array, depth, after_option = True, False, False, 0, False
        for word in tokens(source):
            punct = set(word) <= set("|&;()<>\n")
            if array:
                array = False
                if word == "(":
                    depth = 1
                    continue
            if depth:
                depth += word.count("(") - word.count(")") if punct else 0
                continue
            if punct:
                if word.rstrip("&(").endswith((">", "<")) and not word.endswith("("):
                    skip = True  # the redirection's target follows
                    continue
                skip = False
                # After ")" the word it closed goes on: $(...)/more.
                at_start = at_start or not word.endswith(")")
                continue
            for inner in re.findall(r"\$\(([^()]*)\)", word):
                scan(inner)  # a command substitution inside a quoted word
            if skip:
                skip = False
                continue
            if word.endswith("=") and re.fullmatch(r"\w+\+?=", word):
                array = True  # an array literal may follow, up to its ")"
                continue
            if word == "trap":
                at_start = False
                continue
            if not at_start:
                continue
            var = re.fullmatch(r"\$\{?(\w+)\}?", word)
            if (re.match(r"^\w+\+?=", word) or word.startswith("-") or
                    re.fullmatch(r"[0-9.]+[smh]?", word) or (after_option and "$" in word and not var)):
                # An assignment before the command, a prefix's option and its
                # value, or timeout's duration: the command comes after.
                after_option = word.startswith("-")
                continue
            after_option = False
            name = literals.get(var.group(1), "") if var else word
            if name in PREFIXES:
                if name not in SHELL_WORDS:
                    found.add(name)
                continue
            at_start = False
            if not name.strip() or "$" in name or name in SHELL_WORDS or name in functions:
                continue
            found.add(name if name.startswith("/usr/") else os.path.basename(name))

    scan(text)
    # What a trap runs.
    for quoted in re.findall(r"trap '([^']*)'", text):
        scan(quoted)
    return found


def python_programs(path):
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    constants = {}
    for node in ast.walk(tree):
        if (isinstance(node, ast.Assign) and len(node.targets) == 1 and
                isinstance(node.targets[0], ast.Name) and isinstance(node.value, ast.Constant) and
                isinstance(node.value.value, str)):
            constants[node.targets[0].id] = node.value.value

    def first_word(node):
        while isinstance(node, ast.BinOp):
            node = node.left
        if isinstance(node, ast.List) and node.elts:
            node = node.elts[0]
        if isinstance(node, ast.Constant) and isinstance(node.value, str):
            return node.value
        if isinstance(node, ast.Name) and node.id in constants and "/" in constants[node.id]:
            return constants[node.id]
        return None

    found = set()
    for node in ast.walk(tree):
        if not isinstance(node, ast.Call) or not node.args:
            continue
        func = node.func
        if isinstance(func, ast.Attribute):
            if not (isinstance(func.value, ast.Name) and func.value.id in ("subprocess", "os", "shutil")):
                continue
            name = func.attr
        else:
            name = getattr(func, "id", "")
            if name != "TvxTerm":
                continue
        if name not in CALLS:
            continue
        word = first_word(node.args[0])
        if word and not word.startswith("-"):
            word = word.split()[0]
            found.add(word if word.startswith("/usr/") else os.path.basename(word))
    return found


def called():
    out = {}
    for pattern in SCRIPTS:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
            rel = os.path.relpath(path, ROOT)
            programs = python_programs(path) if path.endswith(".py") else shell_programs(path)
            for program in programs:
                out.setdefault(program, []).append(rel)
    return out


def listed():
    """program: (package, brought by) of tools/programs.tsv."""
    out = {}
    with open(os.path.join(ROOT, "tools/programs.tsv")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                fields = line.rstrip("\n").split("\t")
                out[fields[0]] = (fields[1], fields[2] if len(fields) > 2 else "")
    return out


def deps_packages():
    return set(subprocess.run(["bash", os.path.join(ROOT, "tools/deps.sh"), "--list", "test"],
                              capture_output=True, text=True, check=True).stdout.split())


def essential(package):
    probe = subprocess.run(["dpkg-query", "-W", "-f=${Essential}", package], capture_output=True,
                           text=True)
    return probe.stdout.strip() == "yes"


def plain_dependency(package, of):
    """Whether of depends on package itself, not on one of alternatives."""
    shown = subprocess.run(["apt-cache", "depends", of], capture_output=True, text=True).stdout
    return any(re.fullmatch(r"\s+(Pre)?Depends: %s(:any)?" % re.escape(package), line)
               for line in shown.splitlines())


def owner(path):
    """The package dpkg says the file at path (or the file it links to) came in."""
    for candidate in (path, "/bin/" + os.path.basename(path), os.path.realpath(path)):
        said = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True).stdout
        for line in said.splitlines():
            if not line.startswith("diversion"):
                return line.split(":")[0]
    return None


def main(installed):
    problems = []
    calls, table, packages = called(), listed(), deps_packages()
    for program, where in sorted(calls.items()):
        if program not in table:
            problems.append("%s (run by %s) is not in tools/programs.tsv" % (program, ", ".join(where)))
    for program, (package, by) in sorted(table.items()):
        if program not in calls:
            problems.append("%s is in tools/programs.tsv but no script runs it" % program)
        if by == "build" or (by == "machine-unless-root" and os.getuid() == 0):
            continue
        if by == "":
            if package not in packages and not essential(package):
                problems.append("%s: its package %s is neither installed by deps.sh test nor "
                                "essential" % (program, package))
        elif by != "machine":
            if by not in packages:
                problems.append("%s: %s, said to bring it, is not installed by deps.sh test"
                                % (program, by))
            elif not plain_dependency(package, by):
                problems.append("%s: %s does not depend on its package %s" % (program, by, package))
        if installed:
            found = shutil.which(program)
            if found is None:
                problems.append("%s is not installed (package %s)" % (program, package))
            elif owner(found) != package:
                problems.append("%s (%s) comes from %s, not %s" %
                                (program, found, owner(found) or "no package", package))
    for problem in problems:
        print(problem)
    print("%d programs run by the scripts: %s" % (len(calls), "%d problems" % len(problems)
                                                  if problems else "each from a package deps.sh gives"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main("--installed" in sys.argv[1:]))

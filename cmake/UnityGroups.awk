# Groups the source files of a target for its unity build.
#
# Files of one group are compiled as one translation unit. There they share one anonymous
# namespace, their macros and their using-directives: a file-local helper of one file could
# silently overload another file's helper of the same name, and a macro would reach into the
# files after it. So
#   - files that declare the same name for themselves (anonymous namespace, static, const,
#     alias, using-declaration) never share a group: a file goes to the first tier of groups
#     where none of its names is taken yet;
#   - a file is compiled alone when one of its own names is declared at global scope by a
#     project header, when it leaves a macro defined or a using-directive of it opens a
#     namespace that is not a project namespace, or when a class of it with external linkage
#     (a test of a fixture, too) uses one of its file-local types (GCC warns about that once the
#     class is no longer in the main file).
# The scan is textual and relies on the project's formatting (namespace contents unindented).
# A clash it misses makes the translation unit fail to compile, unless it is an overload, and
# overloads of file-local names are what it looks for.
#
# Usage: awk -v headers=N -v batch=B -f UnityGroups.awk HEADER... SOURCE...
#   the first N files are the project headers, the others the sources in build order; B is the
#   number of files per group.
# Output, one line per source: "<group>\t<file>\t<note>"; group "-" is compiled alone.

BEGIN {
    dq_re = "^([^\"\\\\]|\\\\.)*\""
    sq_re = "^([^'\\\\]|\\\\.)*'"
    id = "[A-Za-z_][A-Za-z0-9_]*"
    # names meant to be overloaded, one overload per type: GoogleTest's value printer
    overload_set["PrintTo"] = 1
}

# The line without comments and with empty string and character literals.
function strip(line,    out, p, tok, rest, delim) {
    out = ""
    while (line != "") {
        if (in_block) {
            p = index(line, "*/")
            if (!p) return out
            line = substr(line, p + 2); in_block = 0; continue
        }
        if (in_raw != "") {
            p = index(line, in_raw)
            if (!p) return out
            line = substr(line, p + length(in_raw)); in_raw = ""; out = out "\"\""; continue
        }
        if (!match(line, /R"[^ ()\\"]*\(|"|'|\/\/|\/\*/)) return out line
        out = out substr(line, 1, RSTART - 1)
        tok = substr(line, RSTART, RLENGTH)
        rest = substr(line, RSTART + RLENGTH)
        if (tok == "//") return out
        if (tok == "/*") { in_block = 1; line = rest; continue }
        if (tok == "\"" || tok == "'") {
            if (match(rest, tok == "\"" ? dq_re : sq_re)) {
                out = out tok tok; line = substr(rest, RLENGTH + 1)
            } else {
                out = out tok; line = rest
            }
            continue
        }
        delim = substr(tok, 3, length(tok) - 3)
        in_raw = ")" delim "\""
        line = rest
    }
    return out
}

function namespace_path(    i, p) {
    p = ""
    for (i = 1; i <= depth; i++) {
        if (stack[i] != "N") return "-"
        p = p (p == "" ? "" : "::") names[i]
    }
    return p
}

function at_namespace_scope(    i) {
    for (i = 1; i <= depth; i++) if (stack[i] != "A" && stack[i] != "N") return 0
    return 1
}

function in_anonymous(    i) {
    for (i = 1; i <= depth; i++) if (stack[i] == "A") return 1
    return 0
}

function in_outer_class(    i) {
    for (i = 1; i <= depth; i++) if (stack[i] == "C") return 1
    return 0
}

function ident_ok(n) {
    if (n == "" || n ~ /^[A-Z0-9_]+$/) return 0   # macros such as TEST or Q_DECLARE_METATYPE
    if (n ~ /^(if|for|while|switch|return|sizeof|decltype|alignof|alignas|static_assert|operator|main|noexcept|throw|new|delete)$/) return 0
    return 1
}

# The name a namespace-scope declaration introduces, or "".
function declname(s,    n) {
    if (s ~ /^(template|typename|namespace|using|friend|return|public|private|protected|Q_[A-Z_]+|[^A-Za-z_])/) return ""
    if (s ~ /operator[^A-Za-z0-9_]/) return ""
    if (match(s, "^(struct|class|union|enum)([ \t]+(class|struct))?[ \t]+" id)) {
        n = substr(s, RSTART, RLENGTH); sub(/.*[ \t]/, "", n)
        return ident_ok(n) ? n : ""
    }
    if (match(s, "^typedef[^;]*" id "[ \t]*;")) {
        n = substr(s, RSTART, RLENGTH); sub(/[ \t]*;$/, "", n); sub(/.*[^A-Za-z0-9_]/, "", n)
        return ident_ok(n) ? n : ""
    }
    # function or variable: the identifier right before the first ( = { [ ;
    if (match(s, "(::)?" id "[ \t]*[(={[;]")) {
        n = substr(s, RSTART, RLENGTH)
        if (n ~ /^::/) return ""                    # member or qualified definition
        sub(/[ \t]*[(={[;]$/, "", n)
        return ident_ok(n) ? n : ""
    }
    return ""
}

# A name this file makes visible to the files after it; same_as marks a using-declaration of
# an entity that other files may name as well.
function add_local(n, same_as) {
    if (n != "" && !(n in local_names)) local_names[n] = same_as
}

function begin_file() {
    depth = 0; in_block = 0; in_raw = ""; prev_class_head = 0
    split("", local_names); split("", macros); split("", anon_types)
    leak = ""; subobject = ""
}

function end_file(    n, why, m, list) {
    if (cur == "" || is_header) return
    why = leak
    if (why == "") for (m in macros) { why = "leaves the macro " m " defined"; break }
    if (why == "") why = subobject
    if (why == "") for (n in local_names)
        if (!(n in overload_set) && n in header_names) {
            why = "its " n " is also declared in " header_names[n]; break
        }
    list = ""
    for (n in local_names) if (!(n in overload_set)) list = list " " n "=" local_names[n]
    sources++
    source[sources] = cur; alone[sources] = why; declared[sources] = list
}

FNR == 1 {
    end_file()
    files++
    cur = FILENAME
    is_header = files <= headers
    begin_file()
}

{
    line = strip($0)
    while (match(line, /^\[\[[^]]*\]\][ \t]*/)) line = substr(line, RLENGTH + 1)   # [[attributes]]

    if (line ~ /^[ \t]*#/) {
        if (!is_header && match(line, "^[ \t]*#[ \t]*define[ \t]+" id)) {
            m = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", m); macros[m] = 1
        } else if (!is_header && match(line, "^[ \t]*#[ \t]*undef[ \t]+" id)) {
            m = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", m); delete macros[m]
        }
        next
    }

    scope_ok = at_namespace_scope()
    anon = in_anonymous()
    if (scope_ok && line ~ /^[^ \t]/) {
        if (is_header) {
            n = ""
            if (!anon && !match(line, "^(inline[ \t]+)?namespace[ \t]+" id)) n = declname(line)
            path = namespace_path()
            if (n != "" && path == "" && !(n in header_names)) header_names[n] = cur
            if (n != "" && path != "-" && path != "") members[path] = members[path] " " n
            if (path == "" && match(line, "^(inline[ \t]+)?namespace[ \t]+" id)) {
                n = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", n)
                if (!(n in header_names)) header_names[n] = cur
            }
        } else if (match(line, "^using[ \t]+namespace[ \t]+[A-Za-z0-9_:]+")) {
            ns = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", ns); sub(/^::/, "", ns)
            if (!(ns in members)) leak = "its using namespace " ns " reaches the files after it"
            else {
                k = split(members[ns], list, " ")
                for (i = 1; i <= k; i++) add_local(list[i], ns "::" list[i])
            }
        } else if (match(line, "^using[ \t]+[A-Za-z0-9_:]*::" id "[ \t]*;")) {
            q = substr(line, RSTART, RLENGTH); sub(/^using[ \t]+(::)?/, "", q); sub(/[ \t]*;$/, "", q)
            n = q; sub(/.*::/, "", n)
            add_local(n, q)
        } else {
            s = line
            is_static = sub(/^static[ \t]+/, "", s)
            n = ""
            if (match(line, "^namespace[ \t]+" id "[ \t]*=")) {
                n = substr(line, RSTART, RLENGTH); sub(/^namespace[ \t]+/, "", n); sub(/[ \t]*=$/, "", n)
            } else if (match(line, "^using[ \t]+" id "[ \t]*=")) {
                n = substr(line, RSTART, RLENGTH); sub(/^using[ \t]+/, "", n); sub(/[ \t]*=$/, "", n)
            } else if (anon || is_static || line ~ /^(const|constexpr)[ \t]/) {
                n = declname(s)
            }
            add_local(n, "")
            if (anon && n != "" && s ~ /^(struct|class|union|enum|using)[ \t]/) anon_types[n] = 1
        }
    }

    # a test of a fixture that is a file-local type: the test class derives from it
    if (!is_header && subobject == "" && scope_ok && !anon && match(line, "^(TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*[(][ \t]*" id)) {
        t = substr(line, RSTART, RLENGTH); sub(/.*[( \t]/, "", t)
        if (t in anon_types) subobject = "its test class derives from its file-local fixture " t
    }

    # a class with external linkage that mentions a file-local type
    if (!is_header && subobject == "" && (in_outer_class() || (scope_ok && !anon && line ~ /^(struct|class)[ \t]/ && line !~ /;[ \t]*$/))) {
        for (t in anon_types)
            if (match(line, "(^|[^A-Za-z0-9_])" t "([^A-Za-z0-9_]|$)")) {
                subobject = "a class with external linkage uses its file-local type " t
                break
            }
    }

    # braces: A anonymous namespace, N named namespace, C class outside the anonymous namespace
    rest = line
    first = 1
    while (match(rest, /[{}]/)) {
        at = RSTART
        if (substr(rest, at, 1) == "{") {
            type = "x"; name = ""
            if (first && line ~ /^[ \t]*namespace[ \t]*\{/) type = "A"
            else if (first && match(line, "^[ \t]*(inline[ \t]+)?namespace[ \t]+[A-Za-z0-9_:]+")) {
                type = "N"; name = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", name)
            }
            else if (first && line ~ /^[ \t]*extern[ \t]+""[ \t]*\{/) type = "N"
            else if (first && scope_ok && !anon && line ~ /^(struct|class)[ \t]/ && line !~ /\(/) type = "C"
            else if (first && line ~ /^\{/ && prev_class_head) type = "C"
            depth++; stack[depth] = type; names[depth] = name
            first = 0
        } else if (depth > 0) {
            depth--
        }
        rest = substr(rest, at + 1)
    }
    # a class head whose brace is on the next line
    prev_class_head = (scope_ok && !anon && line ~ /^(struct|class)[ \t]/ && line !~ /[;{(]/)
}

# Every source gets a group: files of one group are compiled together. A file goes to the first
# tier where none of its names is taken; each tier is cut into as few groups of at most `batch`
# files as it needs, all of about the same size.
END {
    end_file()
    for (i = 1; i <= sources; i++) {
        if (alone[i] != "") continue
        k = split(declared[i], list, " ")
        for (t = 0; ; t++) {
            clash = ""
            for (j = 1; j <= k && clash == ""; j++) {
                n = list[j]; sig = n; sub(/^[^=]*=/, "", sig); sub(/=.*/, "", n)
                if ((t, n) in owner && !(sig != "" && sig == owner_as[t, n])) clash = n
            }
            if (clash == "") break
            note[i] = "its " clash " is also declared in " owner[t, clash]
        }
        for (j = 1; j <= k; j++) {
            n = list[j]; sig = n; sub(/^[^=]*=/, "", sig); sub(/=.*/, "", n)
            if (!((t, n) in owner)) { owner[t, n] = source[i]; owner_as[t, n] = sig }
        }
        tier[i] = t
        count[t]++
    }
    for (i = 1; i <= sources; i++) {
        if (alone[i] != "") { printf "-\t%s\t%s\n", source[i], alone[i]; continue }
        t = tier[i]
        groups = int((count[t] + batch - 1) / batch)
        slot = placed[t]++
        printf "%d_%d\t%s\t%s\n", t, int(slot * groups / count[t]), source[i], note[i]
    }
}

"""Letter units of Devanagari text, exactly as the game cuts them into tiles.

This mirrors StaticBehaviors::HindiSplit / SpaceInCharater so the content
scripts can preview tiles without building the game. It walks the word from
the end, so its odd results (lone virama, split three-consonant conjuncts)
are reproduced on purpose: that is what players will see.
"""

ATTACHING = "\u093e\u093f\u0940\u0941\u0942\u0943,\u0949 \u093c\u0947\u0948\u094b\u094c\u0902:\u0901\u0945"
VIRAMA = "\u094d"


def hindi_split(word):
    w = list(word)
    i = len(w) - 1
    while i > 0:
        c, a = w[i], w[i - 1]
        if c in ATTACHING:
            p = i - 1 if a in ATTACHING else i
            if p < 4:
                i = p - 1
                continue
            p = p - 3 if w[p - 2] == VIRAMA else p - 1
        else:
            p = i - 2 if a == VIRAMA else i
        w.insert(p, " ")
        i = p - 1
    return [piece for piece in "".join(w).split(" ") if piece]


def space_in_charater(text):
    out = []
    for piece in (p for p in text.split(" ") if p):
        out.extend(hindi_split(piece))
        out.append(" ")
    return out[:-1]


def letter_units(text):
    """The answer slots: units without the word-break entries."""
    return [u for u in space_in_charater(text) if u != " "]


# Natural clusters, used only to flag answers whose game tiles would look odd.
_SIGNS = set(range(0x0900, 0x0904)) | set(range(0x093A, 0x0950)) | {0x0962, 0x0963}
_SIGNS.discard(0x093D)  # avagraha stands alone


def natural_clusters(word):
    units = []
    for ch in word:
        cp = ord(ch)
        if units and (cp in _SIGNS):
            units[-1] += ch
        elif units and units[-1].endswith(VIRAMA):
            units[-1] += ch
        else:
            units.append(ch)
    return units


def odd_reasons(text):
    """Why the game's tiles for this answer would not look like natural letters."""
    reasons = []
    for word in (p for p in text.split(" ") if p):
        game = hindi_split(word)
        nat = natural_clusters(word)
        if game != nat:
            reasons.append("%s: game %s vs natural %s" % (word, "|".join(game), "|".join(nat)))
        for u in nat:
            if u.count(VIRAMA) > 1:
                reasons.append("%s: three-consonant conjunct %s" % (word, u))
        if word.endswith(VIRAMA):
            reasons.append("%s: ends in virama" % word)
    return reasons


if __name__ == "__main__":
    import sys
    for arg in sys.argv[1:]:
        print(" | ".join(hindi_split(arg)))

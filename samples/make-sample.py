#!/usr/bin/env python3
"""Writes grammar.csv next to this script: a dozen grammar questions for a first try of MORVA.

The file is what the program itself writes: code page 932, one question a line,
"text","A","B","C","D",index,"comment" and CR LF. The program's reader turns a quotation mark,
a plus sign or a line break inside a text into something else, so the script refuses them; it also
refuses markers that would be shown as typed (a fifth one, or one inside another marked part).
"""

import os
import re

# (question text, choices (A) to (D), index of the right choice, comment)
QUESTIONS = [
    ("My sister #____ to school by bus every morning.",
     ["go", "goes", "going", "gone"], 1,
     "主語 My sister は三人称単数で、毎朝の習慣を表す現在形なので goes が正しい。"),
    ("If it [____] tomorrow, we will stay at home.",
     ["will rain", "rained", "rains", "rain"], 2,
     "時や条件を表す副詞節（if 節）の中では、未来のことも現在形で表す。主語が it なので rains が正しい。"),
    ("I have lived in Osaka #____ 2015.",
     ["since", "for", "from", "during"], 0,
     "現在完了形で「～以来」と起点を示すときは since を使う。for は期間の長さを表す。"),
    ("This is the town [____] my father was born.",
     ["which", "what", "who", "where"], 3,
     "先行詞 the town は場所を表し、後ろに完全な文が続くので関係副詞 where が正しい。which なら in which となる。"),
    ("You #____ smoke here. It is not allowed.",
     ["don't have to", "need not", "must not", "may"], 2,
     "「ここでたばこを吸ってはいけない」という禁止なので must not が正しい。don't have to と need not は「～する必要はない」という意味。"),
    ("Neither Tom nor his brothers #____ coming to the party.",
     ["are", "is", "was", "has"], 0,
     "neither A nor B が主語のとき、動詞は近いほうの B に合わせる。his brothers は複数なので are が正しい。"),
    ("The man [____] on the bench is my uncle.",
     ["sat", "sits", "to sit", "sitting"], 3,
     "名詞 the man を後ろから修飾して「ベンチに座っている」という意味を表すのは現在分詞 sitting。"),
    ("[Although] the weather was bad, [we] decided [to going] hiking [yesterday].",
     ["Although", "we", "to going", "yesterday"], 2,
     "decide は後ろに to 不定詞をとるので、to going ではなく to go が正しい。"),
    ("#He #have #lived here #since 2010.",
     ["He", "have", "lived", "since"], 1,
     "主語 He は三人称単数なので、現在完了形は have lived ではなく has lived となる。"),
    ("Every student #were asked [to bring] #a dictionary [to class].",
     ["were", "to bring", "a", "to class"], 0,
     "every の後の名詞は単数扱いなので、were ではなく was が正しい。"),
    ("[If] I #were you, I [would] #told him the truth.",
     ["If", "were", "would", "told"], 3,
     "仮定法過去では would の後に動詞の原形を置くので、told ではなく tell が正しい。"),
    ("I am #used to [get up] early, so [it is] not #hard for me.",
     ["used", "get up", "it is", "hard"], 1,
     "be used to の to は前置詞なので、後ろは動名詞になる。get up ではなく getting up が正しい。"),
]


def require(ok, what):
    if not ok:
        raise SystemExit(f"grammar.csv not written: {what}")


def rendered_markers(text):
    """How many markers the practice pane turns into labels, and how many "#" and "[" it leaves."""
    text, n, p = " " + text, 0, 0
    while n < 4:
        h, k = text.find("#", p), text.find("[", p)
        if h < 0 and k < 0:
            break
        n += 1
        if h >= 0 and (k < 0 or h < k):
            text = text[:h] + "(x)" + text[h + 1:]  # a stand-in label, three characters like the real ones
            p = text.find(" ", h)
        else:
            text = text[:k] + "(x)" + text[k + 1:]
            p = text.find("]", k)
            if p >= 0:
                text = text[:p] + text[p + 1:]
        if p < 0:
            break
    return n, text.count("#") + text.count("[")


def line(text, choices, index, comment):
    for field in [text, *choices, comment]:
        require(field and not any(c in field for c in '"+\r\n'), field)
    require(len(choices) == 4 and 0 <= index <= 3, text)
    shown, left = rendered_markers(text)
    require(1 <= shown <= 4 and left == 0, text)
    quoted = '","'.join([text, *choices])
    return f'"{quoted}",{index},"{comment}"\r\n'.encode("cp932")


def check(data):
    """Reads the bytes back: CR LF lines of exactly seven fields that give back the questions."""
    lines = data.decode("cp932").split("\r\n")
    require(lines[-1] == "" and len(lines) - 1 == len(QUESTIONS), "line count")
    text_field = r'"([^"+\r\n]*)"'
    form = re.compile(",".join([text_field] * 5 + [r"([0-3])", text_field]))
    for text, (q, choices, index, comment) in zip(lines, QUESTIONS):
        fields = form.fullmatch(text)
        require(fields and list(fields.groups()) == [q, *choices, str(index), comment], text)


def main():
    data = b"".join(line(*q) for q in QUESTIONS)
    check(data)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "grammar.csv"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

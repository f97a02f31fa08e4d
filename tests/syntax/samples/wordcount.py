#!/usr/bin/env python3
"""Count the words of files.

A "word" here is what str.split() gives; '''quotes''' in here are text.
"""
import sys
from collections import Counter


@dataclass(frozen=True)
class Tally:
    words: int = 0
    path = r'C:\temp'


def count(path, encoding="utf-8"):
    with open(path, encoding=encoding) as f:
        text = f.read()  # the whole file
    return Counter(text.split()), len(text) / 1e3


if __name__ == "__main__":
    for name in sys.argv[1:]:
        print(f"{name}: {count(name)[1]:.2f}\tk", 0x1F, None)
    message = '''a triple-quoted
string with a "quote" and # no comment'''

#!/usr/bin/python3
"""Reads what the web preview page holds, as a browser's parsers would.

web_page_check.py --literals FILE
    FILE holds a JSON array of script string literals (with their quotes);
    prints a JSON array of what each denotes (json.loads).
web_page_check.py --page FILE
    prints JSON: "tags", the start tags in order (html.parser); "refs", the
    values of href and src attributes and of url(...) in style elements;
    "scriptCloses", how often "</script" occurs (any case).
"""
import json
import re
import sys
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.refs, self.in_style = [], [], False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.in_style = tag == "style"
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.refs.append(value)

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.refs.extend(re.findall(r"url\('([^']*)'\)", data))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if mode == "--literals":
        print(json.dumps([json.loads(lit) for lit in json.loads(text)]))
    else:
        page = Page()
        page.feed(text)
        print(json.dumps({"tags": page.tags, "refs": page.refs,
                          "scriptCloses": len(re.findall("</script", text, re.IGNORECASE))}))


if __name__ == "__main__":
    main()

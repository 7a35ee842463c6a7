#!/usr/bin/python3
# A log writer in a process of its own, driven by the tests one JSON command a line on stdin.
# It keeps its log open across commands, as a real logger does, and answers "ok" (with figures for
# "stream") or "error <text>" on stdout once a command is done.
import json
import os
import shutil
import sys
import time

PAYLOAD = b" the quick brown fox jumps over the lazy dog, pack my box with five dozen liquor jugs\n"


def numbered_line(number):
    return b"%010d" % number + PAYLOAD


class Writer:
    def __init__(self):
        self.log = None
        self.next_number = 1

    def open(self, path):
        self.close()
        # Appending: after a truncation in place the next line goes to the new end.
        self.log = open(path, "ab", buffering=0)

    def close(self):
        if self.log is not None:
            self.log.close()
            self.log = None

    def write(self, data):
        view = memoryview(data)
        while view:
            done = self.log.write(view)
            view = view[done:]

    def lines(self, count):
        self.write(b"".join(numbered_line(self.next_number + i) for i in range(count)))
        self.next_number += count
        return self.next_number - 1

    # Numbered lines at the rate (bytes a second) for the time, in chunks of whole lines.
    def stream(self, rate, seconds, chunk=256 * 1024):
        per_chunk = max(1, chunk // len(numbered_line(0)))
        start = time.monotonic()
        written = 0
        while True:
            elapsed = time.monotonic() - start
            if elapsed >= seconds:
                break
            ahead = written / rate - elapsed
            if ahead > 0:
                time.sleep(min(ahead, seconds - elapsed))
                continue
            before = self.log.tell()
            self.lines(per_chunk)
            written += self.log.tell() - before
        elapsed = time.monotonic() - start
        return "%d %d %.3f" % (self.next_number - 1, written, elapsed)


def run(writer, command):
    op = command["op"]
    if op == "open":
        writer.open(command["path"])
    elif op == "close":
        writer.close()
    elif op == "write":
        # Each character is one byte; "repeat" writes the bytes that many times.
        writer.write(command["data"].encode("latin-1") * command.get("repeat", 1))
    elif op == "lines":
        return str(writer.lines(command["count"]))
    elif op == "stream":
        return writer.stream(command["rate"], command["seconds"])
    elif op == "rename":
        os.rename(command["from"], command["to"])
    elif op == "remove":
        os.remove(command["path"])
    elif op == "copy":
        shutil.copyfile(command["from"], command["to"])
    elif op == "truncate":
        os.truncate(command["path"], command["size"])
    elif op == "chmod":
        os.chmod(command["path"], command["mode"])
    else:
        raise ValueError("unknown command " + op)
    return ""


def main():
    writer = Writer()
    for line in sys.stdin.buffer:
        try:
            figures = run(writer, json.loads(line))
            answer = ("ok " + figures).rstrip()
        except Exception as e:  # the test shows what failed
            answer = "error " + str(e).replace("\n", " ")
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()
    writer.close()


if __name__ == "__main__":
    main()

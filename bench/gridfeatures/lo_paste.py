#!/usr/bin/python3
"""Times LibreOffice Calc reading clipboard-style text (tab-separated cells, CRLF rows) into a
sheet, inside one headless soffice, so that its start-up and the machine's noise around it do
not count:
    lo_paste.py BIG_TEXT ONE_CELL_TEXT ROUNDS
A Basic macro loads the big text and a one-cell text through Calc's text import, alternately,
ROUNDS times each after one unclocked load of each, and clocks each load with the office's own
millisecond ticks. Prints one line per load:
    big|one MILLISECONDS
after checking that the big text's last cell reads as the text's last field. Exit code 77 when
soffice is missing or does not start."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from lo_office import prepare_profile, run_office  # noqa: E402

MACRO = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1"
 script:language="StarBasic">
Function Load(path As String, lastRow As Long, lastCol As Long, ByRef text As String) As Long
    Dim props(2) As New com.sun.star.beans.PropertyValue
    props(0).Name = "Hidden"
    props(0).Value = True
    props(1).Name = "FilterName"
    props(1).Value = "Text - txt - csv (StarCalc)"
    props(2).Name = "FilterOptions"
    props(2).Value = "9,34,76,1"
    Dim start As Long
    start = GetSystemTicks()
    Dim doc As Object
    doc = StarDesktop.loadComponentFromURL(ConvertToURL(path), "_blank", 0, props())
    Load = GetSystemTicks() - start
    text = doc.Sheets.getByIndex(0).getCellByPosition(lastCol, lastRow).getString()
    doc.close(True)
End Function

Sub Bench(listFile As String)
    Dim f As Integer, big As String, one As String, rounds As Long
    Dim lastRow As Long, lastCol As Long, line As String
    f = FreeFile
    Open listFile For Input As #f
    Line Input #f, big
    Line Input #f, one
    Line Input #f, line
    rounds = CLng(line)
    Line Input #f, line
    lastRow = CLng(line)
    Line Input #f, line
    lastCol = CLng(line)
    Close #f
    Dim text As String, ms As Long, i As Long
    Load(big, lastRow, lastCol, text)
    Load(one, 0, 0, text)
    For i = 1 To rounds
        ms = Load(big, lastRow, lastCol, text)
        f = FreeFile
        Open listFile &amp; ".out" For Append As #f
        Print #f, "big " &amp; CStr(ms) &amp; " " &amp; text
        Close #f
        ms = Load(one, 0, 0, text)
        f = FreeFile
        Open listFile &amp; ".out" For Append As #f
        Print #f, "one " &amp; CStr(ms) &amp; " " &amp; text
        Close #f
    Next i
    StarDesktop.terminate()
End Sub
</script:module>
"""



def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    big, one, rounds = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    if shutil.which("soffice") is None:
        print("soffice missing", file=sys.stderr)
        sys.exit(77)
    with open(big, "rb") as data:
        rows = [r for r in data.read().decode("utf-8").split("\r\n") if r]
    last_row, last_col = len(rows) - 1, len(rows[-1].split("\t")) - 1
    want = rows[-1].split("\t")[-1]
    work = tempfile.mkdtemp(prefix="ixo-lo-paste-")
    try:
        profile = prepare_profile(work, MACRO)
        jobs = os.path.join(work, "jobs.txt")
        with open(jobs, "w") as out:
            out.write("%s\n%s\n%d\n%d\n%d\n" % (big, one, rounds, last_row, last_col))
        finished = run_office(profile, ['macro:///Standard.Module1.Bench("%s")' % jobs],
                              120 + 20 * rounds)
        results = jobs + ".out"
        if os.path.exists(results):
            with open(results) as lines:
                for line in lines:
                    parts = line.split(" ", 2)
                    text = parts[2].rstrip("\r\n") if len(parts) > 2 else ""
                    if parts[0] == "big" and text != want:
                        print("Calc read %r as the last cell, not %r" % (text, want),
                              file=sys.stderr)
                        continue
                    print("%s %s" % (parts[0], parts[1]), flush=True)
        if not finished:
            print("soffice did not finish in time", file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

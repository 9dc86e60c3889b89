"""Starts a headless LibreOffice on a profile of its own, for the benches that time LibreOffice
beside the grid."""
import os
import signal
import subprocess


def run_office(profile, args, timeout):
    """Runs soffice with `args` on the profile folder; False when it outlasted `timeout` seconds
    (it is killed then, with everything it started)."""
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=file://" + profile] + args,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        office.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(office.pid, signal.SIGKILL)
        office.wait()
        return False
    return True

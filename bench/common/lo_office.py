"""Starts a headless LibreOffice on a profile of its own, for the benches that time LibreOffice
beside the grid."""
import os
import signal
import subprocess
import sys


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


def prepare_profile(work, macro):
    """Makes a profile in `work` whose Basic library "Standard" holds `macro` as Module1, and
    answers its folder. Exits with 77 (skipped) when soffice cannot make one."""
    profile = os.path.join(work, "profile")
    # The first start creates the profile with its Basic library "Standard".
    if not run_office(profile, ["--terminate_after_init"], 120):
        print("soffice did not start", file=sys.stderr)
        sys.exit(77)
    module = os.path.join(profile, "user", "basic", "Standard", "Module1.xba")
    if not os.path.exists(module):
        print("soffice made no Basic library in its profile", file=sys.stderr)
        sys.exit(77)
    with open(module, "w") as out:
        out.write(macro)
    return profile

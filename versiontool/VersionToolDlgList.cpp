// The main dialog's device list: reports from the engines' threads, the entries with
// their counters and images, sorting, the status lines and the command buttons.
#include "versiontool/VersionToolDlg.h"

#include <QGuiApplication>

#include <cstdio>
#include <new>

#include "editor/document/NodeCommand.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/controls/ListView.h"
#include "framework/controls/Static.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "platform/NetAdapter.h"
#include "versiontool/AboutDlg.h"
#include "versiontool/DeviceOrder.h"
#include "versiontool/LegendDlg.h"
#include "versiontool/QuillonResources.h"
#include "versiontool/StateImages.h"

namespace quillon {
namespace {

std::string IpText(uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF,
                  ip & 0xFF);
    return text;
}

std::string VersionText(const VavVersionInfo& version) {
    std::string text;
    version.FormatNumbers(6, text);  // stays empty without a version
    return text;
}

}  // namespace

// --- Reports from the engines' threads: copy, post, nothing else. ----------------------

bool CVersionToolDlg::Post(bool found, bool older, const DeviceEvent& event) {
    if (!discovering_)
        return false;
    std::unique_ptr<DeviceEventMessage> message;
    try {
        message = std::make_unique<DeviceEventMessage>(DeviceEventMessage{found, older, event});
    } catch (const std::bad_alloc&) {
        return false;  // the report is dropped; the device's next one brings it
    }
    return fw::PostMessage(handle_, WM_DEVICE_EVENT, 0, 0, fw::Payload(std::move(message)));
}

bool CVersionToolDlg::OnCurrentDeviceFound(const DeviceEvent& e) {
    return Post(true, false, e);
}
bool CVersionToolDlg::OnCurrentDeviceLost(const DeviceEvent& e) {
    return Post(false, false, e);
}
bool CVersionToolDlg::OnOlderDeviceFound(const DeviceEvent& e) {
    return Post(true, true, e);
}
bool CVersionToolDlg::OnOlderDeviceLost(const DeviceEvent& e) {
    return Post(false, true, e);
}

fw::LRESULT CVersionToolDlg::WindowProc(fw::Message& msg) {
    switch (msg.id) {
        case WM_DEVICE_EVENT:
            OnDeviceEvent(msg.payload.Take<DeviceEventMessage>());
            return 0;
        case fw::WM_SYSCOMMAND: {
            const auto command = static_cast<unsigned>(msg.wParam) & 0xFFF0;
            if (command == IDM_ABOUTBOX) {
                CVersionToolAboutDlg(this).DoModal();
                return 0;
            }
            if (command == IDM_LEGEND) {
                CLegendDlg(this).DoModal();
                return 0;
            }
            break;
        }
        case fw::WM_HELP:
            CLegendDlg(this).DoModal();
            return 1;
        default:
            break;
    }
    return fw::Dialog::WindowProc(msg);
}

// --- The list, on the user-interface thread. ---------------------------------------------

void CVersionToolDlg::OnDeviceEvent(std::unique_ptr<DeviceEventMessage> message) {
    if (!message || !discovering_)
        return;  // discovery was stopped after the report was posted
    if (message->found)
        AddDevice(message->older, std::move(message->event));
    else
        RemoveDevice(message->event);
}

CVersionToolDlg::ListEntry* CVersionToolDlg::EntryAt(int item) const {
    return reinterpret_cast<ListEntry*>(list_->GetItemData(item));
}

const DeviceEvent* CVersionToolDlg::EventAt(int item) const {
    const ListEntry* entry = EntryAt(item);
    return entry ? &entry->event : nullptr;
}

// The entry with the event's name (letter case aside), address and application id.
int CVersionToolDlg::FindEntry(const DeviceEvent& event) const {
    for (int item = list_->FindItemText(-1, event.name); item != -1;
         item = list_->FindItemText(item, event.name)) {
        const ListEntry* entry = EntryAt(item);
        if (entry && entry->event.ipAddress == event.ipAddress && entry->event.appId == event.appId)
            return item;
    }
    return -1;
}

// The counters fall by the class the entry was counted in, whatever class the event that
// removes it has, so they always count the listed entries.
void CVersionToolDlg::RemoveDevice(const DeviceEvent& event) {
    const int item = FindEntry(event);
    if (item == -1)
        return;
    const ListEntry* entry = EntryAt(item);
    --online_;
    if (entry->older) {
        --older_;
        if (entry->event.updatable)
            --updatableOlder_;
    }
    list_->DeleteItem(item);
    entries_.erase(entry);
    WriteStatusLines();
}

void CVersionToolDlg::AddDevice(bool older, DeviceEvent event) {
    // The entry this one replaces may be what the user has selected for Update Selected:
    // the new entry keeps its selection and focus.
    const int replaced = FindEntry(event);
    const fw::UINT kept =
        replaced == -1 ? 0 : list_->GetItemState(replaced, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    RemoveDevice(event);
    ++online_;
    if (older) {
        ++older_;
        if (event.updatable)
            ++updatableOlder_;
    }
    auto entry = std::make_unique<ListEntry>(ListEntry{std::move(event), older});
    const int item = list_->InsertItem(list_->GetItemCount(), entry->event.name,
                                       StateImageOf(older, entry->event.updatable));
    list_->SetItemData(item, reinterpret_cast<std::uintptr_t>(entry.get()));
    FillColumns(item, entry->event);
    if (kept != 0)
        list_->SetItemState(item, kept, kept);
    entries_.emplace(entry.get(), std::move(entry));
    SortList();
    WriteStatusLines();
}

void CVersionToolDlg::FillColumns(int item, const DeviceEvent& event) {
    list_->SetItemText(item, 1, IpText(event.ipAddress));
    list_->SetItemText(item, 2, std::to_string(event.appId));
    list_->SetItemText(item, 3, VersionText(event.netVersion));
    list_->SetItemText(item, 4, event.typeName);
    list_->SetItemText(item, 5, VersionText(event.appVersion));
}

void CVersionToolDlg::ClearList() {
    list_->DeleteAllItems();
    entries_.clear();
    online_ = older_ = updatableOlder_ = 0;
    WriteStatusLines();
}

void CVersionToolDlg::SortList() {
    list_->SortItems(
        [](std::uintptr_t a, std::uintptr_t b, std::uintptr_t param) {
            const auto* x = reinterpret_cast<const ListEntry*>(a);
            const auto* y = reinterpret_cast<const ListEntry*>(b);
            return CompareListItems(x ? &x->event : nullptr, y ? &y->event : nullptr, param);
        },
        SortParam(sortColumn_, ascending_));
}

void CVersionToolDlg::OnHeaderClick(int column) {
    if (column < 0 || column >= kColumns)
        return;
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        ascending_ = true;
        list_->SetHeaderImage(sortColumn_, -1);
        sortColumn_ = column;
    }
    list_->SetHeaderImage(sortColumn_, ascending_ ? 0 : 1);
    SortList();
}

// A plain click selects and focuses the row; with Shift, Ctrl or Alt the list's own
// selection (adding, toggling, ranges) stands as it is.
void CVersionToolDlg::OnListClick(int item) {
    if (item < 0 || QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        return;
    list_->SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED,
                        fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
}

void CVersionToolDlg::WriteStatusLines() {
    line1_->SetWindowText(
        FormatIds(discovering_ ? IDS_DEVICES_ONLINE : IDS_NOT_DISCOVERING, {online_}));
    if (online_ == 0 && GetLocalIpAddress() == 0)
        // Nothing can be heard: "all devices are current" would say the opposite of the truth.
        line2_->SetWindowText(
            "No network card faces the lighting network: choose one with Varoda (ixokolt.cfg).");
    else if (older_ == 0)
        line2_->SetWindowText(fw::LoadString(IDS_ALL_CURRENT));
    else if (updatableOlder_ > 0)
        line2_->SetWindowText(FormatIds(IDS_OLDER_SOME_UPDATABLE, {older_, updatableOlder_}));
    else
        line2_->SetWindowText(FormatIds(IDS_OLDER, {older_}));
}

// --- Commands. ------------------------------------------------------------------------------

void CVersionToolDlg::OnStartStop() {
    discovering_ = !discovering_;
    if (discovering_) {
        ClearList();
        monitor_->Start(this);
        buttons_[0]->SetWindowText(fw::LoadString(IDS_STOP_DISCOVERY));
    } else {
        monitor_->Stop();
        buttons_[0]->SetWindowText(fw::LoadString(IDS_START_DISCOVERY));
    }
    WriteStatusLines();
}

// Devices act on these commands at once: each asks first.
void CVersionToolDlg::OnUpdateAll() {
    if (fw::MessageBox(this, fw::LoadString(IDS_CONFIRM_UPDATE_ALL), kAppName,
                       fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
        return;
    const uint32_t status = sender_(kNodeCommandGroup, NODE_COMMAND_UPDATE);
    TellSent(status,
             "The update command was sent to every device on the network; the devices "
             "that this program can update restart with their new software.");
}

void CVersionToolDlg::TellSent(uint32_t status, const std::string& sent) {
    // The command has no answer on the wire: what the user learns is that it left.
    if (status & 0x80000000U) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", status);
        fw::MessageBox(this,
                       std::string("The update command could not be sent (") + code +
                           "): check the network card in ixokolt.cfg (Varoda).",
                       kAppName, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    fw::MessageBox(this, sent, kAppName, fw::MB_OK | fw::MB_ICONINFORMATION);
}

void CVersionToolDlg::OnUpdateSelected() {
    if (list_->GetSelectedCount() == 0)
        return;
    if (fw::MessageBox(this, fw::LoadString(IDS_CONFIRM_UPDATE_SELECTED), kAppName,
                       fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
        return;
    int selected = 0;
    int sent = 0;
    int unsent = 0;
    uint32_t failure = 0;
    for (int item = list_->GetNextItem(-1, fw::LVNI_SELECTED); item != -1;
         item = list_->GetNextItem(item, fw::LVNI_SELECTED)) {
        ++selected;
        const ListEntry* entry = EntryAt(item);
        if (entry && entry->event.updatable) {
            const uint32_t status = sender_(entry->event.ipAddress, NODE_COMMAND_UPDATE);
            if (status & 0x80000000U) {
                failure = status;
                ++unsent;
            } else {
                ++sent;
            }
        }
    }
    if (failure != 0 && sent == 0) {
        TellSent(failure, {});
        return;
    }
    std::string text = "The update command was sent to " + std::to_string(sent) + " of the " +
                       std::to_string(selected) + " selected devices";
    if (unsent == 0) {
        TellSent(
            0, text + (sent < selected ? "; the others cannot be updated by this program." : "."));
        return;
    }
    // Some commands left and some did not: those are not devices this program cannot update.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", failure);
    text += "; to " + std::to_string(unsent) + " it could not be sent (" + code +
            "): check the network card in ixokolt.cfg (Varoda).";
    if (sent + unsent < selected)
        text += " The others cannot be updated by this program.";
    fw::MessageBox(this, text, kAppName, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CVersionToolDlg::OnSarnToKolt() {
    sender_(kNodeCommandGroup, NODE_COMMAND_SARN_TO_KOLT);
}

}  // namespace quillon

// The ids of the server's resources, shared by Sentrane.rc and the server's code.
#pragma once

// Strings.
#define IDP_SOCKETS_INIT_FAILED 101

// Dialogs.
#define IDD_P3P_WARN 4001
#define IDD_P3P_UNKNOWN 4002
#define IDD_P3P_INFORM 4003
#define IDD_P3P_POLICYVIEW 4004
#define IDD_P3P_STATUS 4018

// The policy viewer's tree images.
#define IDB_FOLDER_OPEN 4008
#define IDB_FOLDER_CLOSED 4009
#define IDB_FOLDER_OPEN_MATCHED 4010
#define IDB_FOLDER_CLOSED_MATCHED 4011
#define IDB_LEAF 4012
#define IDB_LEAF_MATCHED 4013

// The toolbar button's icons, normal and under the mouse pointer.
#define IDI_P3P 4016
#define IDI_P3P_HOT 4017

// The status panel's pictures, one per behavior.
#define IDB_STATUS_ACCEPT 4019
#define IDB_STATUS_WARN 4020
#define IDB_STATUS_INFORM 4021
#define IDB_STATUS_REJECT 4022
#define IDB_STATUS_UNKNOWN 4023

// Controls of the prompts.
#define IDC_VIEW_POLICY 3
#define IDC_ALWAYS_ACCESS 4109

// Controls of the policy viewer.
#define IDC_POLICY_TREE 4101
#define IDC_POLICY_URI 4107
#define IDC_ATTRIBUTES 4111
#define IDC_STATUS_TEXT 4112
#define IDC_CHOICE_ACCEPT 4114
#define IDC_CHOICE_INFORM 4115
#define IDC_CHOICE_WARN 4116
#define IDC_CHOICE_REJECT 4117
#define IDC_BEHAVIOR 4118
#define IDC_SHOW_XML 4119
#define IDC_SHOW_NATURAL_LANGUAGE 4120

// Controls of the status panel.
#define IDC_CHECK_LINKS 4120
#define IDC_STATUS_VIEW_POLICY 4121
#define IDC_STATUS_PICTURE 4122

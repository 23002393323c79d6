import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { CustomerActions, failure } from './customerActions.mjs';
import { startTestService } from './support.mjs';

let store;
let reader;
before(async () => {
  store = await startTestService();
  reader = new CustomerActions(store);
});
after(() => store.stop());
afterEach(() => store.reset());

const mails = () => readdirSync(join(store.state.path, 'mail')).sort();
const mail = (name) => readFileSync(join(store.state.path, 'mail', name), 'utf8');

function askFor(email, headers) {
  return reader.ask('requestPasswordResetEmail', { email }, headers);
}

async function lastMailFor(person, headers) {
  assert.deepEqual((await askFor(person.email, headers)).json(), {
    data: { requestPasswordResetEmail: true },
  });
  return mail(mails().at(-1));
}

for (const line of ['old', 'new']) {
  describe(`on the ${line} line`, () => {
    beforeEach(() => store.useLine(line));

    test('an email with a link is written for the customer', async () => {
      const person = await reader.registered({ firstname: 'Žofie' });
      const text = await lastMailFor({ email: person.email.toUpperCase() });
      const [head, ...body] = text.split('\r\n\r\n');
      assert.ok(head.includes(`\r\nTo: ${person.email}\r\n`));
      assert.ok(head.includes('From: service@de.bookstore.example\r\n'));
      assert.ok(head.includes('Subject: Bücherwelt Deutschland: Ihr Passwort zurücksetzen\r\n'));
      assert.ok(head.includes('\r\nContent-Type: text/plain; charset=utf-8\r\n'));
      assert.match(head, /\r\nDate: \w{3}, \d\d \w{3} \d{4} [\d:]{8} \+0000\r\n/);
      assert.equal(body[0], 'Guten Tag, Žofie Leser,');
      assert.ok(body[2].startsWith('https://de.bookstore.example/customer/account/'));
      assert.match(body[2], /\/createPassword\/\?token=[0-9a-f]{32}$/);
    });

    const refusals = [
      ['', 'You must specify an email address.'],
      ['nobody', 'The email address has an invalid format.'],
      ['nobody@example.org', "Cannot reset the customer's password"],
    ];
    for (const [email, message] of refusals) {
      test(`no email is written for ${JSON.stringify(email)}`, async () => {
        const count = mails().length;
        assert.deepEqual(failure(await askFor(email)), {
          status: 200,
          message,
          category: 'graphql-input',
          data: { requestPasswordResetEmail: null },
        });
        assert.equal(mails().length, count);
      });
    }

    test('no email is written without the integration token', async () => {
      const person = await reader.registered();
      const count = mails().length;
      const { message } = failure(await askFor(person.email, {}));
      assert.equal(message, 'ReCaptcha validation failed, please try again');
      assert.equal(mails().length, count);
    });
  });
}

test('emails are numbered and readable by their owner only', async () => {
  const person = await reader.registered();
  await lastMailFor(person);
  await lastMailFor(person);
  const [before, last] = mails().slice(-2);
  assert.match(last, /^\d{4}-password-reset\.eml$/);
  assert.equal(Number.parseInt(last, 10), Number.parseInt(before, 10) + 1);
  assert.equal(statSync(join(store.state.path, 'mail', last)).mode & 0o777, 0o600);
  assert.notEqual(/token=(\w+)/.exec(mail(before))[1], /token=(\w+)/.exec(mail(last))[1]);
});

test('an email is in the language of the requested store', async () => {
  const person = await reader.registered();
  const text = await lastMailFor(person, {
    Authorization: 'Bearer inventedintegrationtokencscz0000',
    Store: 'cs_cz',
  });
  assert.match(text, /Subject: Česká knihovna: obnovení hesla/);
  assert.match(text, /https:\/\/cz\.bookstore\.example\//);
});

test('line ends and braces in a name add nothing to the email', async () => {
  const person = await reader.registered({ firstname: 'A\r\nBcc: b@c.example\r\n\r\n{link}' });
  const text = await lastMailFor(person);
  assert.ok(text.includes('\r\n\r\nGuten Tag, A Bcc: b@c.example {link} Leser,\r\n'));
});

import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { CustomerActions, failure, goodPassword, somebody } from './customerActions.mjs';
import { startTestService } from './support.mjs';

let store;
let reader;
before(async () => {
  store = await startTestService();
  reader = new CustomerActions(store);
});
after(() => store.stop());
afterEach(() => store.reset());

async function refusedInput(promise, message, field) {
  assert.deepEqual(failure(await promise), {
    status: 200,
    message,
    category: 'graphql-input',
    data: { [field]: null },
  });
}

const again = 'Create a new password and try again.';
const noBlank = "The password can't begin or end with a space. Verify the password and try again.";
const wrongInputs = [
  [{ email: 'nobody' }, '"nobody" is not a valid email address.'],
  [{ password: 'Short-1' }, `The password needs at least 8 characters. ${again}`],
  [{ password: '' }, `The password needs at least 8 characters. ${again}`],
  [{ password: `Aa1${'x'.repeat(254)}` }, 'Please enter a password with at most 256 characters.'],
  [{ password: ` ${goodPassword}` }, noBlank],
  [{ password: `${goodPassword} ` }, noBlank],
  [
    { password: 'moonlight42' },
    'Minimum of different classes of characters in password is 3. ' +
      'Classes of characters: Lower Case, Upper Case, Digits, Special Characters.',
  ],
  [
    { email: 'Same.1@example.org', password: 'same.1@example.org' },
    `The password can't be the same as the email address. ${again}`,
  ],
];

const longest = `Aa1${'x'.repeat(253)}`;
const justGoodPasswords = ['Aa345678', 'Aa-bcdef', 'a1-bcdef', 'AÄ1BCDEF', longest];

for (const line of ['old', 'new']) {
  describe(`on the ${line} line`, () => {
    beforeEach(() => store.useLine(line));

    test('a new account has null for absent values, and no addresses', async () => {
      const person = somebody({ firstname: 'Zoë "Z"', is_subscribed: false });
      const answer = await reader.register(person);
      assert.equal(answer.status, 200);
      assert.deepEqual(answer.json(), {
        data: {
          createCustomerV2: {
            customer: {
              date_of_birth: null,
              default_billing: null,
              default_shipping: null,
              email: person.email,
              firstname: 'Zoë "Z"',
              is_subscribed: false,
              subscribe_status: 3,
              lastname: 'Leser',
              middlename: null,
              prefix: null,
              suffix: null,
              taxvat: null,
              addresses: [],
            },
          },
        },
      });
    });

    test('a taken address is refused, in any letter case and in every store', async () => {
      const person = await reader.registered();
      const email = person.email.toUpperCase();
      await refusedInput(
        reader.ask(
          'createCustomerV2',
          { input: { ...person, email } },
          {
            Authorization: 'Bearer inventedintegrationtokencscz0000',
            Store: 'cs_cz',
          },
        ),
        'A customer with the same email address already exists in an associated website.',
        'createCustomerV2',
      );
    });

    for (const [members, message] of wrongInputs) {
      test(`${JSON.stringify(members).slice(0, 60)} is refused`, async () => {
        const person = somebody(members);
        await refusedInput(reader.register(person), message, 'createCustomerV2');
        if (members.email === undefined) assert.equal(await isAvailable(person.email), true);
      });
    }

    for (const password of justGoodPasswords) {
      test(`the password ${password.slice(0, 10)} is accepted`, async () => {
        assert.equal((await reader.register(somebody({ password }))).json().errors, undefined);
      });
    }

    test('a registration without the integration token needs a captcha', async () => {
      const person = somebody();
      const { accessToken } = await reader.signedIn();
      for (const headers of [{}, { Authorization: `Bearer ${accessToken}` }]) {
        await refusedInput(
          reader.register(person, headers),
          'ReCaptcha validation failed, please try again',
          'createCustomerV2',
        );
      }
      assert.equal(await isAvailable(person.email), true);
    });

    test('a missing member of the input is refused before anything runs', async () => {
      const { status, message, data } = failure(await reader.register({ password: goodPassword }));
      assert.equal(status, 200);
      assert.match(message, /^Variable "\$input" got invalid value \{/);
      assert.match(message, /; Field "email" of required type "String!" was not provided\.$/);
      assert.equal(data, undefined);
    });

    test('an empty address and a malformed one are refused', async () => {
      await refusedInput(
        reader.ask('isEmailAvailable', { email: '' }),
        'Email must be specified',
        'isEmailAvailable',
      );
      await refusedInput(
        reader.ask('isEmailAvailable', { email: 'a@b' }),
        'Email is invalid',
        'isEmailAvailable',
      );
    });

    test('anybody may ask whether an address is available', async () => {
      const person = somebody();
      assert.equal(await isAvailable(person.email), true);
      await reader.register(person);
      assert.equal(await isAvailable(person.email), false);
      assert.equal(await isAvailable(person.email.toUpperCase()), false);
    });

    test('the profile belongs to the customer of the token', async () => {
      const { person, accessToken } = await reader.signedIn({
        firstname: 'Žofie',
        lastname: '✓ 😀',
      });
      await reader.signedIn();
      const answer = await reader.profile(accessToken);
      assert.equal(answer.status, 200);
      assert.deepEqual(answer.json(), {
        data: { customer: { email: person.email, firstname: 'Žofie', lastname: '✓ 😀' } },
      });
    });

    const profileStatus = { old: 200, new: 403 }[line];
    test(`the profile without a customer gets ${profileStatus}, also for integrations`, async () => {
      for (const token of [undefined, 'inventedintegrationtokendede0000']) {
        const answer = await reader.profile(token);
        assert.deepEqual(failure(answer), {
          status: profileStatus,
          message: "The current customer isn't authorized.",
          category: 'graphql-authorization',
          data: { customer: null },
        });
        assert.deepEqual(answer.json().errors[0].path, ['customer']);
      }
    });
  });
}

async function isAvailable(email) {
  const answer = await reader.ask('isEmailAvailable', { email }, {});
  return answer.json().data.isEmailAvailable.is_email_available;
}

const requiredNames = [
  ['email', 'Email'],
  ['firstname', 'First Name'],
  ['lastname', 'Last Name'],
];
for (const [name, label] of requiredNames) {
  test(`the error names an empty ${name}, in the words of each line`, async () => {
    const person = somebody({ [name]: ' ' });
    await refusedInput(
      reader.register(person),
      `"${label}" is a required value.`,
      'createCustomerV2',
    );
    await store.useLine('old');
    await refusedInput(
      reader.register(person),
      `Required parameters are missing: ${label}`,
      'createCustomerV2',
    );
  });
}

test('two registrations at once give one account', async () => {
  const person = somebody();
  const answers = await Promise.all([reader.register(person), reader.register(person)]);
  assert.equal(answers.filter((answer) => answer.json().errors).length, 1);
});

test('without guest checkout the new line reports every address as available', async () => {
  const { email } = await reader.registered();
  await store.control('PATCH', '/settings', { guestCheckoutLogin: false });
  assert.equal(await isAvailable(email), true);
  await store.useLine('old');
  assert.equal(await isAvailable(email), false);
});

test('an account without a password is created, but nobody can sign in to it', async () => {
  const { password, ...person } = somebody();
  assert.equal((await reader.register(person)).json().errors, undefined);
  assert.equal((await reader.signIn({ ...person, password })).status, 401);
});

test('every member of the input is stored', async () => {
  const input = somebody({
    prefix: 'Dr.',
    middlename: 'M.',
    suffix: 'jr.',
    taxvat: 'DE1',
    date_of_birth: '1990-05-01',
    gender: 2,
    allow_remote_shopping_assistance: true,
    custom_attributes: [{ attribute_code: 'a', value: 'b' }],
  });
  await reader.register(input);
  const { accessToken } = await reader.tokens(input);
  const answer = await store.query(
    '{ customer { id prefix middlename suffix taxvat date_of_birth dob gender created_at ' +
      'is_subscribed subscribe_status allow_remote_shopping_assistance } }',
    { Authorization: `Bearer ${accessToken}` },
  );
  const { created_at, ...customer } = answer.json().data.customer;
  assert.ok(Math.abs(Date.parse(created_at) - Date.now()) < 60000);
  assert.deepEqual(customer, {
    id: null,
    prefix: 'Dr.',
    middlename: 'M.',
    suffix: 'jr.',
    taxvat: 'DE1',
    date_of_birth: '1990-05-01',
    dob: '1990-05-01',
    gender: 2,
    is_subscribed: true,
    subscribe_status: 1,
    allow_remote_shopping_assistance: true,
  });
});
